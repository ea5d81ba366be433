// The text screen drawn as a VGA card draws it: 80 x 25 cells of 9 x 16
// pixels (720 x 400), or of 8 x 16 (640 x 400), each pixel a colour of the
// VGA palette. The cursor is an underline in rows 14 and 15 of its cell, in
// the cell's foreground colour.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/text_screen.hpp"

namespace folivex::picture {

// The card's blink runs on its 70 Hz display: blinking text shows for 16
// frames and hides for 16 (the cursor blinks twice as fast).
inline constexpr double blink_phase_seconds = 16 / 70.086;

struct PictureOptions {
    bool blink = true;     // bit 7 blinks; false: it brightens the background
    bool cursor = true;    // draw the cursor where it stands on the screen
    bool nine_dot = true;  // cells 9 pixels wide; false: 8
    int scale = 1;         // each pixel drawn as scale x scale
};

// Pixels as indices into vga_palette, row by row from the top left.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const IndexedImage&, const IndexedImage&) = default;
};

int cell_width(const PictureOptions&);

// `blink_phase_on`: the half of the blink in which blinking glyphs show.
IndexedImage render_screen(const TextScreen&, const PictureOptions&, bool blink_phase_on = true);

// Draws one cell into an unscaled image of the whole screen, as
// render_screen draws it: for a picture that follows a changing screen
// cell by cell.
void draw_cell(IndexedImage&, const TextScreen&, const PictureOptions&, int row, int column,
               bool blink_phase_on = true);

// Whether some cell looks different in the two halves of the blink.
bool shows_blinking(const TextScreen&, const PictureOptions&);

}  // namespace folivex::picture
