# A layer's source sees only its own layer and the layers below it. The
# probes show it for every arrow: each is tests/layers/probe.cpp built as a
# source of one layer, including one header. A probe that may see its
# header builds; one that may not passes only when the compiler stops at
# that include for want of the header, so that it fails for that reason
# alone. Each layer has a probe that builds beside those that do not.
#
#   probe name                   layer                     header                               builds
set(layer_probes
  base_sees_base               folivex_base              base/checked.hpp                     yes
  base_sees_viewer             folivex_base              viewer/core/platform.hpp             no
  base_sees_document           folivex_base              document/image.hpp                   no
  core_sees_core               folivex_viewer_core       viewer/core/key_map.hpp              yes
  core_sees_base               folivex_viewer_core       base/checked.hpp                     no
  core_sees_screen             folivex_viewer_core       viewer/screen/screen_output.hpp      no
  screen_sees_core             folivex_viewer_screen     viewer/core/viewer.hpp               yes
  screen_sees_prompts          folivex_viewer_screen     viewer/prompts/line_editor.hpp       no
  prompts_sees_screen          folivex_viewer_prompts    viewer/screen/screen_output.hpp      yes
  prompts_sees_output          folivex_viewer_prompts    viewer/output/write_document.hpp     no
  prompts_sees_render          folivex_viewer_prompts    viewer/render/embedded_commands.hpp  no
  output_sees_prompts          folivex_viewer_output     viewer/prompts/line_editor.hpp       yes
  output_sees_render           folivex_viewer_output     viewer/render/embedded_commands.hpp  no
  render_sees_output           folivex_viewer_render     viewer/output/run_command.hpp        yes
  render_sees_navigate         folivex_viewer_render     viewer/navigate/scrolling.hpp        no
  navigate_sees_render         folivex_viewer_navigate   viewer/render/line_renderer.hpp      yes
  navigate_sees_frame          folivex_viewer_navigate   viewer/frame/command_loop.hpp        no
  frame_sees_navigate          folivex_viewer            viewer/navigate/auto_scroll.hpp      yes
  frame_sees_base              folivex_viewer            base/checked.hpp                     no
  frame_sees_document          folivex_viewer            document/image.hpp                   no
  frame_sees_pc                folivex_viewer            pc/model/machine.hpp                 no
  document_sees_core           folivex_document          viewer/core/document_package.hpp     yes
  document_sees_base           folivex_document          base/safe_write.hpp                  yes
  document_sees_screen         folivex_document          viewer/screen/screen_output.hpp      no
  document_sees_pc             folivex_document          pc/model/machine.hpp                 no
  picture_sees_core            folivex_picture           viewer/core/screen_size.hpp          yes
  picture_sees_base            folivex_picture           base/checked.hpp                     no
  picture_sees_document        folivex_picture           document/image.hpp                   no
  pc_sees_core                 folivex_pc                viewer/core/platform.hpp             yes
  pc_sees_base                 folivex_pc                base/safe_write.hpp                  yes
  pc_sees_screen               folivex_pc                viewer/screen/screen_output.hpp      no
  pc_sees_frame                folivex_pc                viewer/frame/command_loop.hpp        no
  pc_sees_document             folivex_pc                document/image.hpp                   no
  pc_sees_picture              folivex_pc                picture/text_screen.hpp              no
  live_sees_model              folivex_live              pc/model/machine.hpp                 yes
  live_sees_terminal           folivex_live              pc/terminal/terminal_pc.hpp          no
  pc_sees_live                 folivex_pc                pc/live/real_time.hpp                no
  terminal_sees_host           folivex_terminal          pc/host/host_time.hpp                yes
  terminal_sees_live           folivex_terminal          pc/live/real_time.hpp                yes
  terminal_sees_document       folivex_terminal          document/image.hpp                   no
  cpu_sees_model               folivex_cpu               pc/model/machine.hpp                 yes
  cpu_sees_document            folivex_cpu               document/image.hpp                   no
  cpu_sees_terminal            folivex_cpu               pc/terminal/terminal_pc.hpp          no
  web_sees_picture             folivex_web               picture/cell_renderer.hpp            yes
  web_sees_document            folivex_web               document/image.hpp                   no
  web_sees_frame               folivex_web               viewer/frame/command_loop.hpp        no
  run_sees_frame               folivex_run               viewer/frame/command_loop.hpp        yes
  run_sees_cli                 folivex_run               cli/command.hpp                      no)

while(layer_probes)
  list(POP_FRONT layer_probes probe layer header builds)
  add_library(layer_probe_${probe} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/layers/probe.cpp)
  target_link_libraries(layer_probe_${probe} PRIVATE ${layer})
  target_compile_definitions(layer_probe_${probe} PRIVATE FOLIVEX_PROBE_HEADER="${header}")
  add_test(NAME layers.${probe}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${probe})
  set_tests_properties(layers.${probe} PROPERTIES LABELS unit TIMEOUT 120)
  if(NOT builds)
    string(REPLACE "." "\\." header_pattern "${header}")
    # GCC and clang word it differently.
    set_tests_properties(layers.${probe} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header_pattern}: No such file or directory|'${header_pattern}' file not found")
  endif()
endwhile()
