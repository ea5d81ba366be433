/*
 * Keeps two pictures of the text screen in step: palette indices in image_ and the canvas bytes in
 * rgba_. Each update compares the new screen with the copy in shown_, redraws the cells that
 * differ and converts only the rectangle around them. next_change reads the same copy, so it
 * answers for the last screen given to update, and gives nothing before the first.
 */
#include "pc/web/web_screen.hpp"

#include <algorithm>
#include <cmath>

#include "picture/cell_look.hpp"

namespace folivex {

namespace {

// The card's blink as a clock: phases of equal length from the start, the
// even ones showing blinking text.
bool phase_on(double seconds, double phase) {
    return static_cast<std::int64_t>(std::floor(seconds / phase)) % 2 == 0;
}

// The result is later than `seconds` even on a boundary: with a phase of 0.5, 1.0 gives 1.5.
double next_phase(double seconds, double phase) { return (std::floor(seconds / phase) + 1) * phase; }

bool cursor_on_screen(const picture::TextScreen& s) {
    return s.cursor.shown && s.cursor.row >= 0 && s.cursor.row < screen_rows && s.cursor.column >= 0 &&
           s.cursor.column < screen_columns;
}

bool blinks(const picture::TextScreen& s, int row, int column) {
    return picture::look_of(s.attribute(row, column), s.mode, true).blinks;
}

}  // namespace

WebScreen::WebScreen()
    : image_{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)},
      rgba_(static_cast<std::size_t>(width) * height * 4) {}

PixelRect WebScreen::update(const picture::TextScreen& screen, double seconds) {
    bool text_on = phase_on(seconds, picture::blink_phase_seconds);
    bool text_turned = text_on != text_phase_on_;
    picture::PictureOptions options;
    options.cursor = false;

    int top = screen_rows, bottom = -1, left = screen_columns, right = -1;
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            // With no screen shown yet every cell is drawn, so the first update also fills all of
            // rgba_.
            bool redraw = !shown_ || shown_->character(r, c) != screen.character(r, c) ||
                          shown_->attribute(r, c) != screen.attribute(r, c) ||
                          (text_turned && blinks(screen, r, c));
            if (!redraw) continue;
            picture::draw_cell(image_, screen, options, r, c, text_on);
            top = std::min(top, r), bottom = std::max(bottom, r);
            left = std::min(left, c), right = std::max(right, c);
        }
    // Stored only after the loop, which needs the old screen, but before the early return, so that
    // a phase change with nothing to redraw is still remembered.
    shown_ = screen;
    text_phase_on_ = text_on;
    if (bottom < 0) return {};

    const int cell_width = picture::cell_width(options);
    // One box around all the changes, unchanged cells between them included: cells (2, 5) and (4,
    // 10) give x 45, y 32, width 54, height 48.
    PixelRect changed{left * cell_width, top * picture::glyph_height, (right - left + 1) * cell_width,
                      (bottom - top + 1) * picture::glyph_height};
    for (int y = changed.y; y < changed.y + changed.height; ++y)
        for (int x = changed.x; x < changed.x + changed.width; ++x) {
            std::uint32_t colour = picture::vga_palette[image_.at(x, y)];
            std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(colour >> 16);
            p[1] = static_cast<std::uint8_t>(colour >> 8);
            p[2] = static_cast<std::uint8_t>(colour);
            p[3] = 0xFF;
        }
    return changed;
}

std::optional<double> WebScreen::next_change(double seconds) const {
    if (!shown_ || !picture::shows_blinking(*shown_, {})) return std::nullopt;
    return next_phase(seconds, picture::blink_phase_seconds);
}

std::optional<CursorMark> WebScreen::cursor_of(const picture::TextScreen& s) {
    // Checked first, as the attribute below is read at the cursor's position.
    if (!cursor_on_screen(s)) return std::nullopt;
    auto look = picture::look_of(s.attribute(s.cursor.row, s.cursor.column), s.mode, true);
    return CursorMark{s.cursor.row, s.cursor.column, picture::vga_palette[look.foreground]};
}

}  // namespace folivex
