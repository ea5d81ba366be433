# Small real-mode programs for the tests and benchmarks, written in nasm:
#
#   folivex_nasm_programs(TARGET FUNCTION SOURCES a.asm ... [INCLUDE folder ...])
#
# assembles each source into a flat binary (its includes looked for in the
# INCLUDE folders, else beside it) (an .asm file lays out its own
# MZ header, see tests/pc/cpu/programs/mz.inc) and adds to TARGET a source
# that holds the bytes, reached through
#   std::span<const std::uint8_t> FUNCTION(std::string_view stem)
# ("hello" for hello.asm).

function(folivex_nasm_programs target function)
  cmake_parse_arguments(NASM "" "" "SOURCES;INCLUDE" ${ARGN})
  set(folder ${CMAKE_BINARY_DIR}/generated/${target}/${function})
  file(MAKE_DIRECTORY ${folder})
  set(binaries "")
  foreach(source ${NASM_SOURCES})
    get_filename_component(stem ${source} NAME_WE)
    get_filename_component(source_folder ${source} DIRECTORY)
    set(include_folders ${NASM_INCLUDE})
    if(NOT include_folders)
      set(include_folders ${source_folder})
    endif()
    set(include_options "")
    set(includes "")
    foreach(include ${include_folders})
      list(APPEND include_options -I${include}/)
      file(GLOB folder_includes ${include}/*.inc)
      list(APPEND includes ${folder_includes})
    endforeach()
    set(binary ${folder}/${stem}.bin)
    add_custom_command(
      OUTPUT ${binary}
      COMMAND ${NASM_EXECUTABLE} -f bin -w+all -Werror ${include_options} -o ${binary} ${source}
      DEPENDS ${source} ${includes}
      COMMENT "Assembling ${stem}.asm"
      VERBATIM)
    list(APPEND binaries ${binary})
  endforeach()
  folivex_embed_files(${target} ${function} FILES ${binaries} STEM COMMENT "Embedding the programs of ${target}")
endfunction()
