/*
 * Draws text screens, writes them as PNG, decodes the bytes again and compares the pixels with
 * colours worked out from the attribute. Each test fills a TextScreen and sends it through png_of;
 * the glyph tests then go through cell_difference, the others read single pixels. Glyph shapes
 * come from the same vga_font() the renderer is tested with, so what is held here is their placing
 * and colouring, not their design. The eight-dot and scaled pictures are compared with the default
 * one.
 */
#include <gtest/gtest.h>

#include "picture/cell_renderer.hpp"
#include "picture/png_writer.hpp"
#include "picture/vga_font.hpp"
#include "picture/picture_decode.hpp"

namespace folivex::picture {
namespace {

using folivex::testing::decode_png;
using folivex::testing::RgbImage;

// The VGA palette, written out here rather than taken from the code.
constexpr std::uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Cell i shows character i and attribute 101 i (both modulo 256): all 256 of
// each in the first 256 cells, in pairs that change from cell to cell.
TextScreen every_character_and_attribute() {
    TextScreen s;
    for (int i = 0; i < screen_rows * screen_columns; ++i) {
        s.video[i * 2] = static_cast<std::uint8_t>(i);
        // 101 is odd, so its multiples modulo 256 pass through every attribute once in 256 cells:
        // cell 3 gets 303 - 256 = 47, 0x2F, bright white on green.
        s.video[i * 2 + 1] = static_cast<std::uint8_t>(i * 101);
    }
    s.cursor = {12, 40, true};
    return s;
}

RgbImage png_of(const TextScreen& s, PictureOptions o = {}) {
    auto bytes = png_bytes(render_screen(s, o));
    return decode_png(bytes);
}

// Whether the glyph's pixel is lit, the ninth column included.
bool lit(std::uint8_t character, int x, int y) {
    std::uint8_t row = vga_font()[character][y];
    // Bit 0 is the eighth column, which only 0xC0 to 0xDF carry on into the ninth: a row of 0xFF
    // lights nine pixels there and eight in a letter.
    if (x == 8) return character >= 0xC0 && character <= 0xDF && (row & 1);
    return (row >> (7 - x)) & 1;
}

// Compares one cell of a 9-dot picture, the cursor rows apart, with the
// glyph in two colours; gives the first pixel that differs.
std::string cell_difference(const RgbImage& image, int r, int c, std::uint8_t character,
                            std::uint32_t fg, std::uint32_t bg, int rows = 16) {
    // Fewer than 16 rows leave out the bottom ones, where a cursor or an underline covers the
    // glyph. An empty result means the cell matches.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 9; ++x) {
            std::uint32_t want = lit(character, x, y) ? fg : bg;
            std::uint32_t got = image.at(c * 9 + x, r * 16 + y);
            if (got != want)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       std::to_string(got) + ", not " + std::to_string(want);
        }
    return "";
}

TEST(PngPicture, EveryCellIsItsGlyphInItsAttributesColours) {
    TextScreen s = every_character_and_attribute();
    for (bool blink : {true, false}) {
        PictureOptions o;
        o.blink = blink;
        RgbImage image = png_of(s, o);
        ASSERT_EQ(image.width, 720);
        ASSERT_EQ(image.height, 400);
        for (int r = 0; r < screen_rows; ++r)
            for (int c = 0; c < screen_columns; ++c) {
                std::uint8_t a = s.attribute(r, c);
                std::uint32_t fg = palette[a & 15];
                // With blinking on, bit 7 is the blink flag and the background has three bits;
                // with it off, the background has all four. Attribute 0x9E is yellow on colour 1
                // in the first case and on colour 9 in the second.
                std::uint32_t bg = palette[blink ? (a >> 4) & 7 : a >> 4];
                bool cursor = r == 12 && c == 40;
                EXPECT_EQ(cell_difference(image, r, c, s.character(r, c), fg, bg, cursor ? 14 : 16), "")
                    << "cell " << r << "," << c << " blink " << blink;
            }
    }
}

TEST(PngPicture, NinthColumnRepeatsOnlyTheLineDrawingCharacters) {
    TextScreen s;
    for (int c = 0; c < 256; ++c) {
        s.video[c * 2] = static_cast<std::uint8_t>(c);
        s.video[c * 2 + 1] = 0x0F;
    }
    // A cursor's underline runs through the ninth column too and would light it in a cell that
    // should be blank there.
    s.cursor.shown = false;
    RgbImage image = png_of(s);
    int repeating = 0;
    for (int c = 0; c < 256; ++c) {
        int r = c / 80, col = c % 80;
        bool repeats = true, blank = true;
        for (int y = 0; y < 16; ++y) {
            std::uint32_t eighth = image.at(col * 9 + 7, r * 16 + y);
            std::uint32_t ninth = image.at(col * 9 + 8, r * 16 + y);
            repeats = repeats && ninth == eighth;
            blank = blank && ninth == palette[0];
        }
        if (c >= 0xC0 && c <= 0xDF) {
            EXPECT_TRUE(repeats) << c;
            // A glyph that is dark in both columns passes the repeat check without showing
            // anything, so only those with a lit ninth column are counted.
            repeating += !blank;
        } else {
            EXPECT_TRUE(blank) << c;
        }
    }
    // Most of them reach the right edge (all but the left-hand ones).
    EXPECT_GT(repeating, 20);
}

TEST(PngPicture, CursorIsAnUnderlineInTheCellsForeground) {
    TextScreen s;
    // Spaces have no lit pixels, so whatever shows in the foreground, colour 14 on colour 1, is
    // the cursor.
    for (int i = 0; i < 2000; ++i) s.video[i * 2] = ' ', s.video[i * 2 + 1] = 0x1E;
    s.cursor = {24, 79, true};
    RgbImage image = png_of(s);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(image.at(79 * 9 + x, 24 * 16 + y), y >= 14 ? palette[14] : palette[1]) << x << "," << y;
    PictureOptions none;
    none.cursor = false;
    EXPECT_EQ(png_of(s, none).at(79 * 9, 24 * 16 + 15), palette[1]);
    s.cursor.shown = false;  // parked off the screen
    EXPECT_EQ(png_of(s).at(79 * 9, 24 * 16 + 15), palette[1]);
}

TEST(PngPicture, ModeSevenFollowsTheMonochromeAdapter) {
    // The colours are the ones expected on the screen. Background 7 alone does not reverse: 0x70
    // does, while 0x77 is drawn as normal text. With blinking off, bit 7 brightens the background
    // instead, as in 0xF0.
    struct Case {
        std::uint8_t attribute;
        bool blink;
        std::uint32_t fg, bg;
        bool underline;
    } cases[] = {
        {0x07, true, 0xAAAAAA, 0x000000, false},  // normal
        {0x0F, true, 0xFFFFFF, 0x000000, false},  // bright
        {0x1F, true, 0xFFFFFF, 0x000000, false},  // a background other than 7 shows black
        {0x01, true, 0xAAAAAA, 0x000000, true},   // underline
        {0x09, true, 0xFFFFFF, 0x000000, true},   // bright underline
        {0x70, true, 0x000000, 0xAAAAAA, false},  // reverse
        {0x00, true, 0x000000, 0x000000, false},  // nothing shows
        {0x77, true, 0xAAAAAA, 0x000000, false},
        {0x87, true, 0xAAAAAA, 0x000000, false},  // blinking, in the phase that shows it
        {0xF0, false, 0x000000, 0xFFFFFF, false}, // reverse on a bright background
    };
    for (const Case& k : cases) {
        TextScreen s;
        s.mode = 7;
        s.video[0] = 'E';
        s.video[1] = k.attribute;
        s.cursor.shown = false;
        PictureOptions o;
        o.blink = k.blink;
        RgbImage image = png_of(s, o);
        // Row 15 is left to the loop below, since the underline is drawn there. The glyph has
        // nothing in that row, so all nine columns must be of one colour.
        EXPECT_EQ(cell_difference(image, 0, 0, 'E', k.fg, k.bg, 15), "") << int{k.attribute};
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(image.at(x, 15), k.underline ? k.fg : k.bg) << int{k.attribute} << " column " << x;
    }
}

TEST(PngPicture, EightDotCellsAndWholeNumberScales) {
    TextScreen s = every_character_and_attribute();
    PictureOptions eight;
    eight.nine_dot = false;
    RgbImage narrow = png_of(s, eight);
    ASSERT_EQ(narrow.width, 640);
    ASSERT_EQ(narrow.height, 400);
    RgbImage wide = png_of(s);
    // A narrow cell is the wide one without its ninth column: column 1 starts at x 8 in one and at
    // x 9 in the other.
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(narrow.at(c * 8 + x, r * 16 + y), wide.at(c * 9 + x, r * 16 + y));

    PictureOptions triple;
    triple.scale = 3;
    RgbImage big = png_of(s, triple);
    ASSERT_EQ(big.width, 2160);
    ASSERT_EQ(big.height, 1200);
    // Each pixel becomes a block of 3 by 3, so x 3 to 5 all show the plain picture's x 1. ASSERT
    // stops at the first difference instead of reporting up to 2,592,000 of them.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) ASSERT_EQ(big.at(x, y), wide.at(x / 3, y / 3));
}

}  // namespace
}  // namespace folivex::picture
