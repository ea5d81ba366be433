# Fuzzing the terminal key decoder with libFuzzer. Off by default; it needs
# clang, chosen when the build folder is made:
#
#   cmake -S . -B build-fuzz -DFOLIVEX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
#   cmake --build build-fuzz --target terminal_keys_fuzz
#   ./build-fuzz/terminal_keys_fuzz -max_total_time=60
#
# The decoder's sources are compiled into the target itself, so that they get
# the fuzzer's coverage instrumentation and the sanitizers whatever the
# library was built with.
option(FOLIVEX_FUZZ "Build the libFuzzer target for the terminal key decoder (clang only)" OFF)

if(FOLIVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "FOLIVEX_FUZZ needs clang: make the build folder with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_executable(terminal_keys_fuzz
    ${CMAKE_SOURCE_DIR}/fuzz/terminal_keys_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/pc/terminal/terminal_keys.cpp
    ${CMAKE_SOURCE_DIR}/src/pc/model/pc_keys.cpp
    ${CMAKE_SOURCE_DIR}/src/document/code_page_437.cpp)
  target_include_directories(terminal_keys_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_features(terminal_keys_fuzz PRIVATE cxx_std_20)
  target_compile_options(terminal_keys_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(terminal_keys_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
