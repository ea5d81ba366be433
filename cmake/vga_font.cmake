# The VGA text font that pictures of the screen are drawn with: console-data's
# default8x16, the 256 glyphs of the VGA's 8 x 16 font in code page 437
# order, read from the system's console fonts when folivex is built.
#
# Included from CMakeLists.txt, this file sets up the build step. Run as a
# script (cmake -DINPUT=... -DOUTPUT=... -P vga_font.cmake), it is that step:
# it checks the PSF header and writes the generated .cpp with the glyphs.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} hex HEX)
  string(SUBSTRING "${hex}" 0 8 header)
  # PSF 1: the magic 36h 04h, a mode byte, 16 bytes a glyph.
  if(NOT header MATCHES "^3604..10$")
    message(FATAL_ERROR "${INPUT} is no PSF font of 8 x 16 glyphs")
  endif()
  string(SUBSTRING "${hex}" 8 8192 glyphs)
  string(REGEX REPLACE "(..)" "0x\\1," body "${glyphs}")
  file(WRITE ${OUTPUT}.tmp
    "// Generated from console-data's default8x16 font; do not edit.\n"
    "#include <array>\n#include <cstdint>\n\n"
    "namespace folivex::picture {\n\n"
    "extern const std::array<std::uint8_t, 4096> vga_font_glyphs;\n"
    "const std::array<std::uint8_t, 4096> vga_font_glyphs = {${body}};\n\n"
    "}  // namespace folivex::picture\n")
  file(RENAME ${OUTPUT}.tmp ${OUTPUT})
  return()
endif()

find_file(FOLIVEX_VGA_FONT NAMES default8x16.psf.gz default8x16.psf
          PATHS /usr/share/consolefonts /usr/share/kbd/consolefonts NO_DEFAULT_PATH)
if(NOT FOLIVEX_VGA_FONT)
  message(FATAL_ERROR
    "console-data's default8x16 font was not found (/usr/share/consolefonts). "
    "Run ./setup to install console-data, then configure again.")
endif()

set(vga_font_psf ${CMAKE_BINARY_DIR}/generated/default8x16.psf)
set(vga_font_cpp ${CMAKE_BINARY_DIR}/generated/vga_font_glyphs.cpp)
if(FOLIVEX_VGA_FONT MATCHES "\\.gz$")
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  add_custom_command(
    OUTPUT ${vga_font_psf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND sh -c "${GZIP_EXECUTABLE} -dc '${FOLIVEX_VGA_FONT}' > '${vga_font_psf}'"
    DEPENDS ${FOLIVEX_VGA_FONT}
    COMMENT "Unpacking the VGA font"
    VERBATIM)
else()
  set(vga_font_psf ${FOLIVEX_VGA_FONT})
endif()
add_custom_command(
  OUTPUT ${vga_font_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${vga_font_psf} -DOUTPUT=${vga_font_cpp}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${vga_font_psf} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the VGA font"
  VERBATIM)
