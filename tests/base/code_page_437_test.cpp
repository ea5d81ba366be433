/*
 * Checks the table from byte to glyph against chosen pairs, then the lookup from glyph back to
 * byte against the table itself, both for what it must find and for what it must not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/code_page_437.hpp"

namespace folivex {
namespace {

TEST(CodePage437, ShowsEveryByteAsItsGlyph) {
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    } cases[] = {{0x00, 0x20},   {0x01, 0x263A}, {0x18, 0x2191}, {0x1B, 0x2190}, {0x41, 'A'},
                 {0x7E, '~'},    {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB3, 0x2502}, {0xC4, 0x2500},
                 {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
    for (auto c : cases) EXPECT_EQ(code_page_437[c.byte], c.glyph) << int(c.byte);
    EXPECT_EQ(glyph_utf8(0x18), "\u2191");
    EXPECT_EQ(glyph_utf8(0xC9), "\u2554");
}

TEST(CodePage437, MapsGlyphsBackToTheirBytes) {
    for (int b = 1; b < 256; ++b) {
        // Byte 00h shows as a space too, so a space cannot lead back to both bytes; the loop
        // leaves out 00h and 20h.
        if (b == 0x20) continue;
        auto back = code_page_437_byte(code_page_437[b]);
        ASSERT_TRUE(back) << b;
        EXPECT_EQ(*back, b);
    }
    EXPECT_EQ(code_page_437_byte(U'\t'), 0x09);
    EXPECT_EQ(code_page_437_byte(0x263A), 0x01);
    EXPECT_EQ(code_page_437_byte(U'\u00E9'), 0x82);
    EXPECT_EQ(code_page_437_byte(U'\u20AC'), std::nullopt);  // the euro sign has no glyph
}

TEST(CodePage437, MapsNothingElse) {
    std::vector<bool> in_table(0x110000);
    for (char32_t glyph : code_page_437) in_table[glyph] = true;
    int mapped = 0;
    // Starts at 80h because lower code points can map without being in the table, as the tab does
    // above.
    for (char32_t c = 0x80; c < 0x110000; ++c) {
        auto byte = code_page_437_byte(c);
        ASSERT_EQ(byte.has_value(), in_table[c]) << std::hex << static_cast<unsigned>(c);
        mapped += byte.has_value();
    }
    // 01h to 1Fh give 31 glyphs and 7Fh one more.
    EXPECT_EQ(mapped, 128 + 32);  // the upper half, the control range's glyphs and 7Fh's
}

}  // namespace
}  // namespace folivex
