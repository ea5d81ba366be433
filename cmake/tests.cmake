# The tests, in executables by what they need, every test discovered by CTest
# with a label and a timeout, so that `ctest -j`, `-L`, `-R` and
# `--rerun-failed` work test by test:
#   unit      the viewer, the document format, the PC model, the 8086 engine
#             and the runner, in memory
#   cli       the folivex command, run as a user runs it
#   terminal  the terminal back end, the host's services, tmux panes
#   dos       the real-mode viewer under DOSBox (tests/dos, cmake/dos_tests.cmake)

set(tests ${CMAKE_SOURCE_DIR}/tests)
file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS ${tests}/*.cpp)
list(FILTER all_tests EXCLUDE REGEX "/tests/layers/")
file(GLOB terminal_tests CONFIGURE_DEPENDS ${tests}/pc/terminal/*.cpp ${tests}/pc/host/*.cpp)
list(APPEND terminal_tests ${tests}/cli/view_tmux_test.cpp)
file(GLOB cli_tests CONFIGURE_DEPENDS ${tests}/cli/*.cpp)
list(REMOVE_ITEM cli_tests ${tests}/cli/view_tmux_test.cpp)
list(APPEND cli_tests ${tests}/document/executable_commands_test.cpp)
set(unit_tests ${all_tests})
list(FILTER unit_tests EXCLUDE REGEX "/tests/dos/|/tests/web/")
list(REMOVE_ITEM unit_tests ${terminal_tests} ${cli_tests})

# The small nasm programs that tests run on the 8086 engine, reached through
# test_program("name").
add_library(folivex_test_programs STATIC)
file(GLOB test_program_sources CONFIGURE_DEPENDS ${tests}/pc/cpu/programs/*.asm)
folivex_nasm_programs(folivex_test_programs test_program SOURCES ${test_program_sources})
# The hostile images of tests/hostile, reached through hostile_image("name").
file(GLOB hostile_image_sources CONFIGURE_DEPENDS ${tests}/hostile/*.asm)
folivex_nasm_programs(folivex_test_programs hostile_image SOURCES ${hostile_image_sources}
                      INCLUDE ${tests}/hostile ${tests}/pc/cpu/programs)

function(folivex_tests label timeout)
  set(sources ${ARGN})
  if(NOT sources)
    return()
  endif()
  set(target folivex_${label}_tests)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${tests})
  target_link_libraries(${target} PRIVATE folivex_run folivex_test_programs GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE FOLIVEX_BINARY="$<TARGET_FILE:folivex>"
                                                FOLIVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${target} folivex)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${label} TIMEOUT ${timeout})
endfunction()

folivex_tests(unit 120 ${unit_tests})
# The 8086 engine's CPU is checked, instruction by instruction, against
# another: Unicorn's.
target_include_directories(folivex_unit_tests PRIVATE ${UNICORN_INCLUDE_DIR})
target_link_libraries(folivex_unit_tests PRIVATE ${UNICORN_LIBRARY})
folivex_tests(cli 300 ${cli_tests})
folivex_tests(terminal 300 ${terminal_tests})
