# The layers of folivex as library targets. Each target sees only the
# folders of its own layer and of the layers below it: it is given an
# include root of its own in the build folder that holds links to just
# those folders of src/. A viewer source that includes a back end header
# therefore does not compile.
#
#   folivex_base             base (Checked results, code page 437, the safe
#                            write, the host's file calls; the standard
#                            library and POSIX only)
#   folivex_viewer_core      viewer/core (what the viewer and its PCs both speak
#                            of: the context, the platform, the view state, the
#                            package, the screen's size, the key map and scan
#                            codes, the viewer's texts, the shared markup rules;
#                            the standard library only)
#   folivex_viewer_screen    viewer/screen      the viewer's routines, from the
#   folivex_viewer_prompts   viewer/prompts     cell output up to start_viewer,
#   folivex_viewer_output    viewer/output      each folder on those above it
#   folivex_viewer_render    viewer/render      in this list
#   folivex_viewer_navigate  viewer/navigate
#   folivex_viewer           viewer/frame
#   folivex_document         document (on base and viewer/core)
#   folivex_picture          picture (pictures of the text screen, on viewer/core)
#   folivex_pc               pc/model pc/headless (the PC model, its services, the
#                            headless back end; on base and viewer/core)
#   folivex_host             pc/host (the host's printers, programs and clocks)
#   folivex_live             pc/live (the keyboard and clock of the back ends that
#                            run in real time: the BIOS clock, the poll watch)
#   folivex_terminal         pc/terminal
#   folivex_cpu              pc/cpu (the 8086 engine)
#   folivex_web              pc/web (the web back end and the page writer, on
#                            folivex_live and folivex_picture; cmake/web.cmake)
#   folivex_run              run (the runner above the back ends, pictures of a run)
#   folivex                  cli (the command)
#
# cmake/layer_probes.cmake shows each arrow.

# folivex_layer(NAME FOLDERS folder... [DEPENDS target...])
function(folivex_layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;DEPENDS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(sources "")
  foreach(folder ${LAYER_FOLDERS})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
  set_property(TARGET ${name} PROPERTY folivex_include_root ${root})
endfunction()
