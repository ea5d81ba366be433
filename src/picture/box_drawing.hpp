// The line-drawing, shade and block characters B0h to DFh, made from a
// description of their strokes rather than drawn by hand, so that every line
// meets its neighbours in the same place.
//
// A line character has up to four arms (up, down, left, right); its vertical
// arms are all single or all double, and so are its horizontal ones. A
// single vertical line is two pixels wide in columns 3-4, a double one two
// such lines in columns 1-2 and 5-6; a single horizontal line is row 7, a
// double one rows 6 and 8. Where two arms meet, a line goes straight on when
// the arm opposite it is there, and otherwise stops at the line it meets:
// at the nearer one of a double line that runs across, at the farther one
// where the meeting makes a corner.
#pragma once

#include <cstdint>

#include "picture/vga_font.hpp"

namespace folivex::picture {

enum class Line : std::uint8_t { none, single, twin };

struct BoxStrokes {
    std::uint8_t character;
    Line up, down, left, right;
};

namespace box_drawing_detail {

constexpr Line n = Line::none, s = Line::single, d = Line::twin;

inline constexpr BoxStrokes box_strokes[] = {
    // character  up down left right
    {0xB3, s, s, n, n}, {0xB4, s, s, s, n}, {0xB5, s, s, d, n}, {0xB6, d, d, s, n},
    {0xB7, n, d, s, n}, {0xB8, n, s, d, n}, {0xB9, d, d, d, n}, {0xBA, d, d, n, n},
    {0xBB, n, d, d, n}, {0xBC, d, n, d, n}, {0xBD, d, n, s, n}, {0xBE, s, n, d, n},
    {0xBF, n, s, s, n}, {0xC0, s, n, n, s}, {0xC1, s, n, s, s}, {0xC2, n, s, s, s},
    {0xC3, s, s, n, s}, {0xC4, n, n, s, s}, {0xC5, s, s, s, s}, {0xC6, s, s, n, d},
    {0xC7, d, d, n, s}, {0xC8, d, n, n, d}, {0xC9, n, d, n, d}, {0xCA, d, n, d, d},
    {0xCB, n, d, d, d}, {0xCC, d, d, n, d}, {0xCD, n, n, d, d}, {0xCE, d, d, d, d},
    {0xCF, s, n, d, d}, {0xD0, d, n, s, s}, {0xD1, n, s, d, d}, {0xD2, n, d, s, s},
    {0xD3, d, n, n, s}, {0xD4, s, n, n, d}, {0xD5, n, s, n, d}, {0xD6, n, d, n, s},
    {0xD7, d, d, s, s}, {0xD8, s, s, d, d}, {0xD9, s, n, s, n}, {0xDA, n, s, n, s},
};

// Where the lines lie.
constexpr int single_column = 3, left_column = 1, right_column = 5;  // two pixels wide
constexpr int single_row = 7, top_row = 6, bottom_row = 8;

constexpr void vertical(GlyphRows& g, int column, int top, int bottom) {
    for (int row = top; row <= bottom; ++row) g[row] |= static_cast<std::uint8_t>(0xC0 >> column);
}

constexpr void horizontal(GlyphRows& g, int row, int left, int right) {
    for (int column = left; column <= right; ++column)
        g[row] |= static_cast<std::uint8_t>(0x80 >> column);
}

// Where a line of an arm stops on its way in from the edge of the cell.
enum class Reach { near_line, far_line, middle, through };

// `own` is the arm's kind, `crossing` that of the arms across it; `side`:
// the crossing arm on this line's side is there (it matters for the lines
// of a double arm only); `straight_on`: the arm opposite is there;
// `crossed`: both crossing arms are there.
constexpr Reach reach(Line crossing, bool side, bool straight_on, bool crossed, Line own) {
    if (crossing == d && side) return Reach::near_line;
    if (straight_on) return Reach::through;
    if (crossing == d) return own == d || !crossed ? Reach::far_line : Reach::near_line;
    return Reach::middle;
}

// The row or column where an arm's line stops, for each reach.
struct Stops {
    int near_line, far_line, middle, through;
    constexpr int at(Reach r) const {
        return r == Reach::near_line ? near_line : r == Reach::far_line ? far_line
                                               : r == Reach::middle     ? middle
                                                                        : through;
    }
};

constexpr Stops up_stops{top_row, bottom_row, single_row, glyph_height - 1};
constexpr Stops down_stops{bottom_row, top_row, single_row, 0};
constexpr Stops left_stops{left_column + 1, right_column + 1, single_column + 1, glyph_width - 1};
constexpr Stops right_stops{right_column, left_column, single_column, 0};

constexpr GlyphRows line_glyph(const BoxStrokes& b) {
    GlyphRows g{};
    bool up = b.up != n, down = b.down != n, left = b.left != n, right = b.right != n;
    Line across = left ? b.left : b.right;  // the horizontal arms' kind
    Line along = up ? b.up : b.down;        // the vertical arms' kind

    auto up_end = [&](bool side) { return up_stops.at(reach(across, side, down, left && right, along)); };
    auto down_start = [&](bool side) {
        return down_stops.at(reach(across, side, up, left && right, along));
    };
    auto left_end = [&](bool side) { return left_stops.at(reach(along, side, right, up && down, across)); };
    auto right_start = [&](bool side) {
        return right_stops.at(reach(along, side, left, up && down, across));
    };

    if (along == s) {
        if (up) vertical(g, single_column, 0, up_end(false));
        if (down) vertical(g, single_column, down_start(false), glyph_height - 1);
    } else if (along == d) {
        if (up) {
            vertical(g, left_column, 0, up_end(left));
            vertical(g, right_column, 0, up_end(right));
        }
        if (down) {
            vertical(g, left_column, down_start(left), glyph_height - 1);
            vertical(g, right_column, down_start(right), glyph_height - 1);
        }
    }
    if (across == s) {
        if (left) horizontal(g, single_row, 0, left_end(false));
        if (right) horizontal(g, single_row, right_start(false), glyph_width - 1);
    } else if (across == d) {
        if (left) {
            horizontal(g, top_row, 0, left_end(up));
            horizontal(g, bottom_row, 0, left_end(down));
        }
        if (right) {
            horizontal(g, top_row, right_start(up), glyph_width - 1);
            horizontal(g, bottom_row, right_start(down), glyph_width - 1);
        }
    }
    return g;
}

// Light, medium and dark shade: a quarter, a half and three quarters of the
// pixels lit, spread evenly.
constexpr GlyphRows shade_glyph(int level) {
    GlyphRows g{};
    for (int row = 0; row < glyph_height; ++row)
        for (int column = 0; column < glyph_width; ++column) {
            bool quarter = (column + 2 * (row % 2)) % 4 == 0;
            bool lit = level == 0 ? quarter : level == 1 ? (column + row) % 2 == 0 : !quarter;
            if (lit) g[row] |= static_cast<std::uint8_t>(0x80 >> column);
        }
    return g;
}

constexpr GlyphRows block_glyph(std::uint8_t character) {
    GlyphRows g{};
    for (int row = 0; row < glyph_height; ++row) {
        switch (character) {
        case 0xDB: g[row] = 0xFF; break;                          // full block
        case 0xDC: g[row] = row >= 8 ? 0xFF : 0x00; break;        // lower half
        case 0xDD: g[row] = 0xF0; break;                          // left half
        case 0xDE: g[row] = 0x0F; break;                          // right half
        case 0xDF: g[row] = row < 8 ? 0xFF : 0x00; break;         // upper half
        default: break;
        }
    }
    return g;
}

}  // namespace box_drawing_detail

constexpr bool is_box_drawing(int character) { return character >= 0xB0 && character <= 0xDF; }

// The glyph of one of B0h to DFh.
constexpr GlyphRows box_drawing_glyph(std::uint8_t character) {
    using namespace box_drawing_detail;
    if (character >= 0xB0 && character <= 0xB2) return shade_glyph(character - 0xB0);
    for (const BoxStrokes& b : box_strokes)
        if (b.character == character) return line_glyph(b);
    return block_glyph(character);
}

// The strokes of a line character, or nothing for the others.
constexpr const BoxStrokes* box_strokes_of(std::uint8_t character) {
    for (const BoxStrokes& b : box_drawing_detail::box_strokes)
        if (b.character == character) return &b;
    return nullptr;
}

}  // namespace folivex::picture
