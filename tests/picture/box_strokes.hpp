// Which arms each line-drawing character B3h to DAh has, and whether they
// are single or double lines: what the font's glyphs must show at their
// edges, where they meet their neighbours.
#pragma once

#include <cstdint>

namespace folivex::picture::testing {

enum class Line : std::uint8_t { none, single, twin };

struct BoxStrokes {
    std::uint8_t character;
    Line up, down, left, right;
};

namespace strokes_detail {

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

}  // namespace strokes_detail

using strokes_detail::box_strokes;

}  // namespace folivex::picture::testing
