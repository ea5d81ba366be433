#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

#include "document/carried_document.hpp"
#include "picture/box_drawing.hpp"
#include "picture/vga_font.hpp"

namespace {

using namespace folivex::picture;

bool blank(const GlyphRows& g) {
    for (std::uint8_t row : g)
        if (row) return false;
    return true;
}

TEST(VgaFont, EveryGlyphOfTheHintSheetShowsSomething) {
    std::set<std::uint8_t> used;
    for (std::uint8_t b : folivex::carried_file("hint_sheet.txt")) used.insert(b);
    // The viewer's own rows: the status row's arrows among them.
    for (std::uint8_t b : std::string("Esc=Quit,T=Write,F=Find,C=Cont,Keys=\x18,\x19,\x1A,\x1B,PgUp"))
        used.insert(b);
    int shown = 0;
    for (std::uint8_t c : used) {
        if (c == ' ' || c == '\r' || c == '\n') continue;
        EXPECT_FALSE(blank(vga_font()[c])) << "glyph " << int{c} << " is blank";
        ++shown;
    }
    EXPECT_GT(shown, 60);
    for (std::uint8_t c : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(vga_font()[c])) << int{c};
}

TEST(VgaFont, OnlyTheBlanksAreBlankAndNoTwoGlyphsAreAlike) {
    std::set<GlyphRows> seen;
    for (int c = 0; c < 256; ++c) {
        if (c == 0x00 || c == 0x20 || c == 0xFF) continue;
        EXPECT_FALSE(blank(vga_font()[c])) << c;
        EXPECT_TRUE(seen.insert(vga_font()[c]).second) << "glyph " << c << " repeats another";
    }
}

// The pixels of a glyph's edge column (0 or 7) as a 16-bit pattern, or of
// its edge row (0 or 15) as 8 bits.
unsigned column_pattern(std::uint8_t c, int column) {
    unsigned bits = 0;
    for (int y = 0; y < 16; ++y) bits = bits << 1 | ((vga_font()[c][y] >> (7 - column)) & 1);
    return bits;
}

TEST(VgaFont, LinesMeetTheirNeighboursAndReachOnlyTheEdgesOfTheirArms) {
    std::vector<const BoxStrokes*> lines;
    for (int c = 0xB3; c <= 0xDA; ++c) {
        const BoxStrokes* b = box_strokes_of(static_cast<std::uint8_t>(c));
        ASSERT_NE(b, nullptr) << c;
        lines.push_back(b);
    }
    for (const BoxStrokes* a : lines) {
        // An edge without an arm is dark.
        std::uint8_t c = a->character;
        EXPECT_EQ(column_pattern(c, 7) == 0, a->right == Line::none) << int{c};
        EXPECT_EQ(column_pattern(c, 0) == 0, a->left == Line::none) << int{c};
        EXPECT_EQ(vga_font()[c][0] == 0, a->up == Line::none) << int{c};
        EXPECT_EQ(vga_font()[c][15] == 0, a->down == Line::none) << int{c};
        for (const BoxStrokes* b : lines) {
            // Side by side: the same rows lit where they touch (the ninth
            // column repeats the eighth, so a 9-dot cell joins the same way).
            if (a->right != Line::none && a->right == b->left) {
                EXPECT_EQ(column_pattern(c, 7), column_pattern(b->character, 0))
                    << int{c} << " then " << int{b->character};
            }
            // One above the other: the same columns lit.
            if (a->down != Line::none && a->down == b->up) {
                EXPECT_EQ(vga_font()[c][15], vga_font()[b->character][0])
                    << int{c} << " over " << int{b->character};
            }
        }
    }
}

TEST(VgaFont, BlocksAndShadesFillTheirShareOfTheCell) {
    auto lit = [](std::uint8_t c) {
        int n = 0;
        for (std::uint8_t row : vga_font()[c]) n += std::popcount(row);
        return n;
    };
    EXPECT_EQ(lit(0xB0), 32);
    EXPECT_EQ(lit(0xB1), 64);
    EXPECT_EQ(lit(0xB2), 96);
    EXPECT_EQ(lit(0xDB), 128);
    for (std::uint8_t half : {0xDC, 0xDD, 0xDE, 0xDF}) EXPECT_EQ(lit(half), 64) << int{half};
    EXPECT_EQ(vga_font()[0xDF][0], 0xFF);
    EXPECT_EQ(vga_font()[0xDC][15], 0xFF);
    EXPECT_EQ(vga_font()[0xDD][8], 0xF0);
}

}  // namespace
