#include "picture/vga_font.hpp"

namespace folivex::picture {

// The glyph rows as the font file holds them, 16 bytes a glyph in code page
// 437 order; generated from it at build time.
extern const std::array<std::uint8_t, 4096> vga_font_glyphs;

namespace {

FontTable read_font() {
    FontTable font{};
    for (std::size_t code = 0; code < font.size(); ++code)
        for (std::size_t row = 0; row < glyph_height; ++row)
            font[code][row] = vga_font_glyphs[code * glyph_height + row];
    return font;
}

}  // namespace

const FontTable& vga_font() {
    static const FontTable font = read_font();
    return font;
}

}  // namespace folivex::picture
