# The real-mode side of the document executable: dos/viewer_part.asm is
# assembled with nasm into the flat bytes of addresses 100h to 1767h, and
# those bytes are compiled into folivex_document as the array `viewer_part`,
# with the bytes each code region uses, read from nasm's symbol map.
#
# Included from CMakeLists.txt, this file sets up the two build steps. Run
# as a script (cmake -DINPUT=... -DMAP=... -DOUTPUT=... -P dos_image.cmake),
# it is the second step: it writes the generated .cpp that holds the bytes
# and prints what each code region uses and leaves free.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR count "${digits} / 2")
  string(REGEX REPLACE "(..)" "0x\\1," body "${hex}")

  # The map names each symbol's address; a region's code ends at its label.
  file(READ ${MAP} map)
  set(regions "")
  set(report "")
  foreach(region IN ITEMS "viewer_code:2EC:F50" "run_command:1674:1768")
    string(REPLACE ":" ";" parts "${region}")
    list(GET parts 0 name)
    list(GET parts 1 first)
    list(GET parts 2 end)
    if(NOT map MATCHES "[ \t]+([0-9A-Fa-f]+)[ \t]+[0-9A-Fa-f]+[ \t]+${name}_end[\r\n]")
      message(FATAL_ERROR "nasm's map names no ${name}_end")
    endif()
    math(EXPR used "0x${CMAKE_MATCH_1} - 0x${first}")
    math(EXPR size "0x${end} - 0x${first}")
    math(EXPR free "${size} - ${used}")
    string(APPEND regions "    {0x${first}, ${size}, ${used}, \"${name}\"},\n")
    string(APPEND report "  ${name}: ${used} of ${size} bytes used, ${free} free\n")
  endforeach()
  message(STATUS "The real-mode viewer's code regions:\n${report}")

  # The declaration in image_layout.hpp fixes the size: a viewer part of any
  # other length does not compile.
  file(WRITE ${OUTPUT}.tmp
    "// Generated from dos/viewer_part.asm; do not edit.\n"
    "#include \"document/image_layout.hpp\"\n\n"
    "namespace folivex {\n\n"
    "const std::array<std::uint8_t, ${count}> viewer_part = {${body}};\n\n"
    "const std::array<CodeRegion, 2> code_regions = {{\n${regions}}};\n\n"
    "}  // namespace folivex\n")
  file(RENAME ${OUTPUT}.tmp ${OUTPUT})
  return()
endif()

set(dos_main ${CMAKE_SOURCE_DIR}/dos/viewer_part.asm)
file(GLOB_RECURSE dos_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dos/*.asm)
set(dos_binary ${CMAKE_BINARY_DIR}/generated/viewer_part.bin)
set(dos_map ${CMAKE_BINARY_DIR}/generated/viewer_part.map)
set(dos_cpp ${CMAKE_BINARY_DIR}/generated/viewer_part.cpp)

# The facts the assembly shares with the C++ viewer, printed from the C++
# definitions by tools/dos_facts.cpp: the layout, the texts, the key map and
# the numbers, as nasm's equ lines and db macros.
set(dos_facts ${CMAKE_BINARY_DIR}/generated/shared_facts.inc)
add_executable(dos_facts ${CMAKE_SOURCE_DIR}/tools/dos_facts.cpp)
target_include_directories(dos_facts PRIVATE ${CMAKE_SOURCE_DIR}/src)
add_custom_command(
  OUTPUT ${dos_facts}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND dos_facts > ${dos_facts}.tmp
  COMMAND ${CMAKE_COMMAND} -E rename ${dos_facts}.tmp ${dos_facts}
  DEPENDS dos_facts
  COMMENT "Printing the facts the real-mode viewer shares with the C++ viewer"
  VERBATIM)

add_custom_command(
  OUTPUT ${dos_binary} ${dos_map}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${NASM_EXECUTABLE} -f bin -w+all -Werror -I${CMAKE_SOURCE_DIR}/dos/
          -I${CMAKE_BINARY_DIR}/generated/ -DMAP_FILE=${dos_map} -o ${dos_binary} ${dos_main}
  DEPENDS ${dos_sources} ${dos_facts}
  COMMENT "Assembling the real-mode viewer part"
  VERBATIM)

add_custom_command(
  OUTPUT ${dos_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${dos_binary} -DMAP=${dos_map} -DOUTPUT=${dos_cpp}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${dos_binary} ${dos_map} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the real-mode viewer part"
  VERBATIM)

target_sources(folivex_document PRIVATE ${dos_cpp})
