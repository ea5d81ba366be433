// The canvas's picture: drawn again only where cells change, blinking text
// in the card's phases on the page's clock, and the cursor left to the page.
#include <gtest/gtest.h>

#include "pc/web/web_screen.hpp"
#include "picture/cell_look.hpp"

namespace folivex {
namespace {

picture::TextScreen blank_screen() {
    picture::TextScreen s;
    for (std::size_t i = 0; i < s.video.size(); i += 2) {
        s.video[i] = ' ';
        s.video[i + 1] = 0x1F;
    }
    s.cursor = {24, 0, true};
    return s;
}

void put(picture::TextScreen& s, int row, int column, char c, std::uint8_t attribute) {
    s.video[(row * 80 + column) * 2] = static_cast<std::uint8_t>(c);
    s.video[(row * 80 + column) * 2 + 1] = attribute;
}

std::uint32_t pixel(const WebScreen& w, int x, int y) {
    const std::uint8_t* p = w.rgba() + (static_cast<std::size_t>(y) * WebScreen::width + x) * 4;
    return std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
}

TEST(WebScreen, DrawsOnlyTheCellsThatChanged) {
    WebScreen w;
    auto s = blank_screen();
    EXPECT_EQ(w.update(s, 0), (PixelRect{0, 0, 720, 400}));
    EXPECT_TRUE(w.update(s, 0.01).empty());
    put(s, 3, 10, 'A', 0x1E);
    put(s, 5, 12, 'B', 0x1E);
    EXPECT_EQ(w.update(s, 0.02), (PixelRect{10 * 9, 3 * 16, 3 * 9, 3 * 16}));
    // The cursor is no part of the picture: moving it changes nothing.
    s.cursor = {3, 10, true};
    EXPECT_TRUE(w.update(s, 0.03).empty());
    EXPECT_EQ(w.next_change(0.03), std::nullopt);  // nothing blinks
    // Row 15 of the cell under the cursor is the background, as drawn.
    EXPECT_EQ(pixel(w, 10 * 9 + 4, 3 * 16 + 15), picture::vga_palette[1]);
}

TEST(WebScreen, BlinkingTextTurnsAtTheCardsRate) {
    WebScreen w;
    auto s = blank_screen();
    put(s, 0, 0, '\xDB', 0x9E);  // a full block, yellow, blinking
    w.update(s, 0);
    EXPECT_EQ(pixel(w, 4, 8), picture::vga_palette[14]);
    auto turn = w.next_change(0);
    ASSERT_TRUE(turn);
    EXPECT_NEAR(*turn, 16 / 70.086, 1e-9);
    EXPECT_TRUE(w.update(s, *turn - 0.001).empty());
    EXPECT_EQ(w.update(s, *turn), (PixelRect{0, 0, 9, 16}));  // only the blinking cell
    EXPECT_EQ(pixel(w, 4, 8), picture::vga_palette[1]);       // hidden: the background
    EXPECT_EQ(w.update(s, 2 * *turn), (PixelRect{0, 0, 9, 16}));
    EXPECT_EQ(pixel(w, 4, 8), picture::vga_palette[14]);
}

TEST(WebScreen, TheCursorIsMarkedInItsCellsForegroundColour) {
    auto s = blank_screen();
    put(s, 7, 3, 'x', 0x4A);
    s.cursor = {7, 3, true};
    auto mark = WebScreen::cursor_of(s);
    ASSERT_TRUE(mark);
    EXPECT_EQ(*mark, (CursorMark{7, 3, picture::vga_palette[0x0A]}));
    s.cursor = {25, 0, false};
    EXPECT_EQ(WebScreen::cursor_of(s), std::nullopt);
}

}  // namespace
}  // namespace folivex
