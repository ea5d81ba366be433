/*
 * Builds the font table from text while compiling, so that the program only hands out a finished
 * constant. read_font walks the text line by line: a header line gives a glyph's code, and the 16
 * lines after it give its rows. The codes that is_box_drawing accepts are then filled in from
 * box_drawing_glyph, and vga_font returns the table by reference.
 */
#include "picture/vga_font.hpp"

#include <string_view>

#include "picture/box_drawing.hpp"
#include "vga_glyphs_text.hpp"  // vga_glyphs_text: vga_glyphs.txt, made at build time

namespace folivex::picture {

namespace {

constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the glyph file when folivex is compiled: a mistake in it (a row of
// the wrong width, a glyph drawn twice or missing) stops the build at the
// throw that names it.
constexpr FontTable read_font(std::string_view text) {
    FontTable font{};
    std::array<bool, 256> drawn{};
    std::size_t at = 0;
    auto next_line = [&] {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Without a final newline this ends one past the text, so callers compare `at` with the
        // size by order, not for equality.
        at = end + 1;
        return line;
    };
    while (at < text.size()) {
        std::string_view line = next_line();
        if (line.empty() || line[0] == ';') continue;
        if (line.size() < 2 || hex_digit(line[0]) < 0 || hex_digit(line[1]) < 0 ||
            (line.size() > 2 && line[2] != ' '))
            throw "a glyph starts with a line that gives its code in two hex digits";
        int code = hex_digit(line[0]) * 16 + hex_digit(line[1]);
        if (is_box_drawing(code)) throw "B0h-DFh are made from their strokes, not drawn";
        if (drawn[code]) throw "a glyph is drawn twice";
        drawn[code] = true;
        for (int row = 0; row < glyph_height; ++row) {
            if (at >= text.size()) throw "a glyph has fewer than 16 rows";
            // Blank lines and ';' comments are skipped only between glyphs; inside one they count
            // as rows and fail the width test.
            std::string_view pixels = next_line();
            if (pixels.size() != glyph_width) throw "a glyph row has other than 8 pixels";
            std::uint8_t bits = 0;
            for (char p : pixels) {
                if (p != '#' && p != '.') throw "a pixel is '#' or '.'";
                // Eight shifts bring the first pixel to bit 7: "..####.." gives 3Ch.
                bits = static_cast<std::uint8_t>(bits << 1 | (p == '#'));
            }
            font[code][row] = bits;
        }
    }
    // Glyphs may come in any order in the text, so gaps can be found only after all of it is read.
    for (int code = 0; code < 256; ++code) {
        if (is_box_drawing(code)) font[code] = box_drawing_glyph(static_cast<std::uint8_t>(code));
        else if (!drawn[code]) throw "a glyph is missing";
    }
    return font;
}

constexpr FontTable font = read_font(vga_glyphs_text);

}  // namespace

const FontTable& vga_font() { return font; }

}  // namespace folivex::picture
