# The real-mode side of the document executable: dos/viewer_part.asm is
# assembled with nasm into the flat bytes of addresses 100h to 1767h, and
# those bytes are compiled into folivex_document as the array `viewer_part`.
#
# Included from CMakeLists.txt, this file sets up the two build steps. Run
# as a script (cmake -DINPUT=... -DOUTPUT=... -P dos_image.cmake), it is the
# second step: it writes the generated .cpp that holds the bytes.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR count "${digits} / 2")
  string(REGEX REPLACE "(..)" "0x\\1," body "${hex}")
  # The declaration in image_layout.hpp fixes the size: a viewer part of any
  # other length does not compile.
  file(WRITE ${OUTPUT}.tmp
    "// Generated from dos/viewer_part.asm; do not edit.\n"
    "#include \"document/image_layout.hpp\"\n\n"
    "namespace folivex {\n\n"
    "const std::array<std::uint8_t, ${count}> viewer_part = {${body}};\n\n"
    "}  // namespace folivex\n")
  file(RENAME ${OUTPUT}.tmp ${OUTPUT})
  return()
endif()

find_program(NASM_EXECUTABLE nasm)
if(NOT NASM_EXECUTABLE)
  message(FATAL_ERROR
    "nasm was not found. It assembles the real-mode side of the document "
    "executable (dos/). Run ./setup to install it, then configure again.")
endif()

set(dos_main ${CMAKE_SOURCE_DIR}/dos/viewer_part.asm)
file(GLOB dos_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dos/*.asm ${CMAKE_SOURCE_DIR}/dos/*.inc)
set(dos_binary ${CMAKE_BINARY_DIR}/generated/viewer_part.bin)
set(dos_cpp ${CMAKE_BINARY_DIR}/generated/viewer_part.cpp)

add_custom_command(
  OUTPUT ${dos_binary}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${NASM_EXECUTABLE} -f bin -w+all -Werror -I${CMAKE_SOURCE_DIR}/dos/
          -o ${dos_binary} ${dos_main}
  DEPENDS ${dos_sources}
  COMMENT "Assembling the real-mode viewer part"
  VERBATIM)

add_custom_command(
  OUTPUT ${dos_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${dos_binary} -DOUTPUT=${dos_cpp}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${dos_binary} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the real-mode viewer part"
  VERBATIM)

target_sources(folivex_document PRIVATE ${dos_cpp})
