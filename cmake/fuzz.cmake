# The libFuzzer targets, one a fuzz/*_fuzz.cpp: the terminal key decoder,
# reading a document executable, importing a text, and both viewers on one
# decoded document and key script. Off by default; they need clang, chosen
# when the build folder is made:
#
#   cmake -S . -B build-fuzz -DFOLIVEX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
#   cmake --build build-fuzz --target fuzz_targets
#   ./build-fuzz/read_executable_fuzz -max_total_time=60 NEW fuzz/corpus/read_executable
#
# Each target has a small corpus of its own in fuzz/corpus/<name>; libFuzzer
# writes what it finds into its first folder (NEW above), so give it a
# scratch folder there and the checked-in corpus after it. The reader's
# corpus also wants a document executable as the build makes it now, made
# from fuzz/seeds/read_executable.txt by `folivex make --cp437 --title Small`
# into a folder of its own, given after the corpus. A target with a
# fuzz/<name>.dict is given it with -dict. .ci/run runs each target over a
# fixed number of inputs that way.

if(FOLIVEX_FUZZ)
  add_custom_target(fuzz_targets)
  function(folivex_fuzz_target name)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp ${ARGN})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${name})
  endfunction()

  # The decoder needs three sources, not the whole terminal back end.
  folivex_fuzz_target(terminal_keys_fuzz
    ${CMAKE_SOURCE_DIR}/src/pc/terminal/terminal_keys.cpp
    ${CMAKE_SOURCE_DIR}/src/pc/model/pc_keys.cpp
    ${CMAKE_SOURCE_DIR}/src/base/code_page_437.cpp)
  target_include_directories(terminal_keys_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)

  folivex_fuzz_target(read_executable_fuzz)
  target_link_libraries(read_executable_fuzz PRIVATE folivex_document)
  folivex_fuzz_target(import_text_fuzz)
  target_link_libraries(import_text_fuzz PRIVATE folivex_document)

  # Both viewers on one decoded case; it shares the tests' decoder and
  # comparison.
  folivex_fuzz_target(both_engines_fuzz)
  target_link_libraries(both_engines_fuzz PRIVATE folivex_run)
  target_include_directories(both_engines_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
