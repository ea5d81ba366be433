// The screen as the page's canvas shows it: video memory drawn by the
// picture library's cell renderer, 80 x 25 cells of 9 x 16 pixels, four
// bytes (red, green, blue, alpha) a pixel. The picture follows the screen
// cell by cell: only cells that changed are drawn again, and blinking text
// blinks at the card's rate on the page's clock. The cursor is not part of
// the picture: the page draws it over the canvas, where it blinks without
// waking the viewer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/web/browser.hpp"
#include "picture/cell_renderer.hpp"
#include "picture/text_screen.hpp"
#include "picture/vga_font.hpp"

namespace folivex {

class WebScreen {
public:
    static constexpr int width = screen_columns * 9;
    static constexpr int height = screen_rows * picture::glyph_height;

    WebScreen();

    // Brings the picture up to the screen at `seconds` on the page's clock;
    // gives the rectangle that changed, empty when nothing did.
    PixelRect update(const picture::TextScreen&, double seconds);
    // When the picture next changes by itself, a blink's phase ending; nothing
    // when nothing on the screen shown last blinks.
    std::optional<double> next_change(double seconds) const;
    // The cursor of the screen, nothing when it stands off the screen.
    static std::optional<CursorMark> cursor_of(const picture::TextScreen&);

    const std::uint8_t* rgba() const { return rgba_.data(); }

private:
    picture::IndexedImage image_;
    std::vector<std::uint8_t> rgba_;
    std::optional<picture::TextScreen> shown_;
    bool text_phase_on_ = true;
};

}  // namespace folivex
