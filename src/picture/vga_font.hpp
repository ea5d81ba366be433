// The VGA text font that pictures of the screen are drawn with: 256 glyphs of
// 8 x 16 pixels in code page 437 order. The glyphs are drawn in
// vga_glyphs.txt, the line-drawing, shade and block characters made from
// their strokes (box_drawing.hpp); both are read when folivex is compiled.
#pragma once

#include <array>
#include <cstdint>

namespace folivex::picture {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

// One glyph, a byte a row, the leftmost pixel in bit 7.
using GlyphRows = std::array<std::uint8_t, glyph_height>;
using FontTable = std::array<GlyphRows, 256>;

const FontTable& vga_font();

// A VGA card draws cells nine pixels wide. The ninth column is blank, except
// for the line-drawing characters C0h to DFh, which repeat their eighth
// column there so that lines run on into the next cell.
constexpr bool repeats_eighth_column(std::uint8_t character) {
    return character >= 0xC0 && character <= 0xDF;
}

}  // namespace folivex::picture
