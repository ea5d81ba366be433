# The DOS tests: document executables run in DOSBox, a DOS that we did not
# write, with a resident key feeder of our own giving the keys and writing
# the screens, which the tests hold against folivex play. They are a test
# executable of their own, dos_tests, registered one case at a time with
# the ctest label `dos` (`ctest -L dos`): the harness's own cases are
# dos.DosHarness.*, the cases of the viewer's behaviour dos.DosViewer*
# (`ctest -L dos -R DosViewer`).
#
# Included from CMakeLists.txt after the other test executables; it
# assembles with the nasm that CMakeLists.txt found.

set(dos_programs_dir ${CMAKE_BINARY_DIR}/dos_programs)
set(dos_programs)
foreach(program key_feeder:FEEDER.COM graphics_launcher:GRAPHICS.COM key_echo:KEYECHO.COM)
  string(REPLACE ":" ";" parts ${program})
  list(GET parts 0 source)
  list(GET parts 1 binary)
  add_custom_command(
    OUTPUT ${dos_programs_dir}/${binary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dos_programs_dir}
    COMMAND ${NASM_EXECUTABLE} -f bin -w+all -Werror -o ${dos_programs_dir}/${binary}
            ${CMAKE_SOURCE_DIR}/tests/dos/${source}.asm
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/${source}.asm
    COMMENT "Assembling the DOS test program ${binary}"
    VERBATIM)
  list(APPEND dos_programs ${dos_programs_dir}/${binary})
endforeach()
add_custom_target(dos_programs DEPENDS ${dos_programs})

file(GLOB dos_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/*.cpp)
add_executable(dos_tests ${dos_test_sources})
target_include_directories(dos_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(dos_tests PRIVATE folivex_run GTest::gtest GTest::gtest_main)
target_compile_definitions(dos_tests PRIVATE
  FOLIVEX_BINARY="$<TARGET_FILE:folivex>"
  FOLIVEX_KEY_FEEDER="${dos_programs_dir}/FEEDER.COM"
  FOLIVEX_GRAPHICS_LAUNCHER="${dos_programs_dir}/GRAPHICS.COM"
  FOLIVEX_KEY_ECHO="${dos_programs_dir}/KEYECHO.COM"
  FOLIVEX_DOS_ARTEFACTS="${CMAKE_BINARY_DIR}/dos_artefacts"
  FOLIVEX_BOTH_ENGINES_CORPUS="${CMAKE_SOURCE_DIR}/fuzz/corpus/both_engines")
add_dependencies(dos_tests folivex dos_programs)

include(GoogleTest)
gtest_discover_tests(dos_tests TEST_PREFIX "dos." NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
                     PROPERTIES LABELS dos TIMEOUT 600)
