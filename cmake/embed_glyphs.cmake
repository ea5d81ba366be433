# Wraps the font's glyph file in a C++ raw string, so that the font is read
# from it when folivex is compiled.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "// Generated from vga_glyphs.txt; do not edit.\n#pragma once\n#include <string_view>\n\n"
     "namespace folivex::picture {\ninline constexpr std::string_view vga_glyphs_text = R\"glyphs(${text})glyphs\";\n}\n")
