# The viewer on a web page. Two builds meet here:
#
# - The page's WebAssembly module: the C++ viewer, the PC model, the web back
#   end (src/pc/web), the picture library's cell renderer and the page's
#   entry (src/run/wasm), compiled with
#   Emscripten into the module and its loader script. It is a CMake project
#   of its own, configured with emcmake in build/web and built as an
#   ExternalProject of the main build, since one CMake build cannot use two
#   compilers for C++. When the main list finds itself configured by
#   Emscripten, it includes this file and stops after it.
# - In the main build: the web back end as a library (folivex_web, for the
#   page writer and the tests), and the files a page is made of (its HTML,
#   its script, the loader script and the module, compressed with gzip)
#   compiled into folivex as bytes, so that `folivex html` writes a whole
#   page by itself. The page unpacks the module with the browser's own
#   DecompressionStream, which halves the page. Without Emscripten the
#   module is missing and `folivex html` says how to get it.
#
# Emscripten's JavaScript optimizer needs the acorn module of node; Debian's
# node-acorn puts it where the system's node finds it, but not a node of
# another build, so NODE_PATH names its folder for every Emscripten command.

if(EMSCRIPTEN)
  set(src ${CMAKE_SOURCE_DIR}/src)
  file(GLOB viewer_sources CONFIGURE_DEPENDS ${src}/viewer/*/*.cpp)
  file(GLOB model_sources CONFIGURE_DEPENDS ${src}/pc/model/*.cpp ${src}/pc/live/*.cpp)
  add_executable(folivex_page
    ${viewer_sources} ${model_sources}
    ${src}/base/write_all.cpp ${src}/base/folder_files.cpp ${src}/base/code_page_437.cpp
    ${src}/base/safe_write.cpp
    ${src}/document/make_package.cpp ${src}/document/image.cpp
    ${src}/document/text_import.cpp ${src}/document/markup_scan.cpp
    ${src}/picture/vga_font.cpp ${src}/picture/cell_look.cpp ${src}/picture/cell_renderer.cpp
    ${FOLIVEX_VGA_FONT_CPP}
    ${src}/pc/web/web_keys.cpp ${src}/pc/web/web_screen.cpp ${src}/pc/web/web_pc.cpp ${src}/pc/web/page_text.cpp
    ${src}/pc/web/wasm/page_browser.cpp ${src}/run/wasm/page_main.cpp)
  target_include_directories(folivex_page PRIVATE ${src})
  target_compile_options(folivex_page PRIVATE -Oz)
  # Only the viewer's way down to a key read or a clock read can sleep; the
  # services below it, the library and the renderer never do, and leaving
  # them out of Asyncify's rewriting keeps the module a third smaller, as
  # does the small malloc. The stack put aside while the viewer sleeps may
  # be deep: a pause in a line that an auto-scroll step draws.
  set(never_sleeps
    "std::*" "__cxxabiv1::*" "*printf*" "pop_arg" "out" "pad" "fmt_fp" "operator new*"
    "emmalloc*" "folivex::DosFiles::*" "folivex::ServiceTrace::*"
    "folivex::VideoService::*" "folivex::DosPrograms::*" "folivex::picture::*")
  list(TRANSFORM never_sleeps PREPEND "'")
  list(TRANSFORM never_sleeps APPEND "'")
  list(JOIN never_sleeps "," never_sleeps)
  target_link_options(folivex_page PRIVATE
    -Oz -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_STACK_SIZE=32768 "-sASYNCIFY_IMPORTS=['page_wait']" "-sASYNCIFY_REMOVE=[${never_sleeps}]"
    -sFILESYSTEM=0 -sENVIRONMENT=web)
  set_target_properties(folivex_page PROPERTIES SUFFIX ".js")
  return()
endif()

folivex_layer(folivex_web FOLDERS pc/web DEPENDS folivex_live folivex_picture)
target_link_libraries(folivex PRIVATE folivex_web)

option(FOLIVEX_WEB "Build the viewer for web pages (folivex html) when Emscripten is found" ON)
set(web_page_module "")
if(FOLIVEX_WEB)
  find_program(FOLIVEX_EMCMAKE emcmake)
  find_path(FOLIVEX_NODE_MODULES acorn/package.json
            PATHS /usr/share/nodejs /usr/lib/nodejs /usr/local/lib/node_modules NO_DEFAULT_PATH)
  if(NOT FOLIVEX_EMCMAKE)
    message(STATUS "Emscripten was not found: folivex html will not work. ./setup installs it.")
  elseif(NOT FOLIVEX_NODE_MODULES)
    message(WARNING "Emscripten was found but not node's acorn module (Debian's node-acorn), "
                    "which it needs: folivex html will not work. ./setup installs it.")
  else()
    include(ExternalProject)
    set(web_build ${CMAKE_BINARY_DIR}/web)
    set(web_page_js ${web_build}/folivex_page.js)
    set(web_page_wasm ${web_build}/folivex_page.wasm)
    set(web_page_module ${web_page_js} ${CMAKE_BINARY_DIR}/generated/folivex_page.wasm.gz)
    set(emscripten_env ${CMAKE_COMMAND} -E env NODE_PATH=${FOLIVEX_NODE_MODULES})
    ExternalProject_Add(folivex_page_build
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${web_build}
      CONFIGURE_COMMAND ${emscripten_env} ${FOLIVEX_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}
                        -B ${web_build} -DCMAKE_BUILD_TYPE=Release -DFOLIVEX_WERROR=${FOLIVEX_WERROR}
                        -DFOLIVEX_VGA_FONT_CPP=${vga_font_cpp}
      BUILD_COMMAND ${emscripten_env} ${CMAKE_COMMAND} --build ${web_build} --parallel 4
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${web_page_js} ${web_page_wasm})
    # The font's glyphs are generated for the picture library.
    add_dependencies(folivex_page_build folivex_picture)
    find_program(GZIP_EXECUTABLE gzip REQUIRED)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/generated/folivex_page.wasm.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
      COMMAND sh -c "${GZIP_EXECUTABLE} -9 -n -c '${web_page_wasm}' > '${CMAKE_BINARY_DIR}/generated/folivex_page.wasm.gz'"
      DEPENDS ${web_page_wasm} folivex_page_build
      COMMENT "Compressing the page's module"
      VERBATIM)
  endif()
endif()

# The page's files as bytes behind web_page_file("page.html"), "page.js" and,
# when the module was built, "folivex_page.js" and "folivex_page.wasm.gz".
set(web_page_files ${CMAKE_SOURCE_DIR}/src/pc/web/page.html ${CMAKE_SOURCE_DIR}/src/pc/web/page.js
    ${web_page_module})
folivex_embed_files(folivex_web web_page_file FILES ${web_page_files}
                    COMMENT "Embedding the web page's files")
if(TARGET folivex_page_build)
  add_dependencies(folivex_web folivex_page_build)
endif()

# The web back end's own tests are unit tests; the page's tests run it in
# headless Chromium (label web), driven over the browser's DevTools pipe
# with nlohmann's JSON library.
target_link_libraries(folivex_unit_tests PRIVATE folivex_web)
target_link_libraries(folivex_cli_tests PRIVATE folivex_web)
find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND)
  message(FATAL_ERROR
    "nlohmann's JSON library was not found. The web page's tests speak JSON to Chromium. "
    "Run ./setup to install nlohmann-json3-dev, then configure again.")
endif()
file(GLOB web_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/*.cpp)
add_executable(web_tests ${web_test_sources})
target_include_directories(web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(web_tests PRIVATE folivex_run folivex_web nlohmann_json::nlohmann_json
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(web_tests PRIVATE FOLIVEX_BINARY="$<TARGET_FILE:folivex>"
                                              FOLIVEX_WEB_ARTEFACTS="${CMAKE_BINARY_DIR}/web_artefacts")
add_dependencies(web_tests folivex)
gtest_discover_tests(web_tests TEST_PREFIX "web." DISCOVERY_MODE PRE_TEST
                     PROPERTIES LABELS web TIMEOUT 300)
