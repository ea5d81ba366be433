/*
 * Draws text cells as palette indices. render_screen sizes an image and has draw_cell fill it cell
 * by cell, then scales the result; draw_cell can also be called alone to refresh one cell of an
 * existing image. Both drawing and shows_blinking take their glyph rows from cell_row_bits, so
 * they agree on which pixels are lit.
 */
#include "picture/cell_renderer.hpp"

#include "picture/cell_look.hpp"
#include "picture/vga_font.hpp"

namespace folivex::picture {

namespace {

constexpr int cursor_top_row = 14;
constexpr int underline_row = 15;

// The pixels of one row of a cell, leftmost in the highest bit: nine bits
// for a 9-dot cell, eight for an 8-dot one.
unsigned cell_row_bits(std::uint8_t character, const CellLook& look, int row, bool nine_dot,
                       bool blink_phase_on) {
    bool glyph_shows = !look.blinks || blink_phase_on;
    // In the off phase no bit is set, which leaves the whole cell in its background colour.
    unsigned bits = glyph_shows ? vga_font()[character][row] : 0;
    if (glyph_shows && look.underline && row == underline_row) bits = 0xFF;
    if (!nine_dot) return bits;
    // Characters that don't repeat the eighth column get a background gap here: a row of FFh
    // becomes 1FFh with the repeat and 1FEh without.
    bool ninth = repeats_eighth_column(character) && (bits & 1);
    // The underline crosses the gap whatever the character, so it runs unbroken under neighbouring
    // cells.
    if (glyph_shows && look.underline && row == underline_row) ninth = true;
    return bits << 1 | (ninth ? 1u : 0u);
}

bool cursor_shows(const TextScreen& screen, const PictureOptions& options) {
    const TextCursor& c = screen.cursor;
    return options.cursor && c.shown && c.row >= 0 && c.row < screen_rows && c.column >= 0 &&
           c.column < screen_columns;
}

IndexedImage scaled(const IndexedImage& image, int scale) {
    if (scale == 1) return image;
    IndexedImage out{image.width * scale, image.height * scale, {}};
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = &out.pixels[static_cast<std::size_t>(y) * out.width];
        // Integer division repeats each source pixel in a square: at scale 2, (5, 3) reads (2, 1).
        // Indices are copied and not blended, since a value between two of them would be an
        // unrelated colour.
        for (int x = 0; x < out.width; ++x) row[x] = image.at(x / scale, y / scale);
    }
    return out;
}

}  // namespace

int cell_width(const PictureOptions& options) { return options.nine_dot ? 9 : 8; }

// The image must already have the full screen's size for these options, as nothing here checks
// bounds.
void draw_cell(IndexedImage& image, const TextScreen& screen, const PictureOptions& options, int row,
               int column, bool blink_phase_on) {
    const int w = cell_width(options);
    std::uint8_t character = screen.character(row, column);
    CellLook look = look_of(screen.attribute(row, column), screen.mode, options.blink);
    bool cursor_here = cursor_shows(screen, options) && screen.cursor.row == row && screen.cursor.column == column;
    for (int y = 0; y < glyph_height; ++y) {
        unsigned bits = cell_row_bits(character, look, y, options.nine_dot, blink_phase_on);
        // Set after the blink is applied, so the cursor's two rows stay lit in the foreground
        // colour while blinking text is hidden.
        if (cursor_here && y >= cursor_top_row) bits = ~0u;
        std::uint8_t* out =
            &image.pixels[static_cast<std::size_t>(row * glyph_height + y) * image.width + column * w];
        for (int x = 0; x < w; ++x) out[x] = (bits >> (w - 1 - x)) & 1 ? look.foreground : look.background;
    }
}

IndexedImage render_screen(const TextScreen& screen, const PictureOptions& options,
                           bool blink_phase_on) {
    IndexedImage image{screen_columns * cell_width(options), screen_rows * glyph_height, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) draw_cell(image, screen, options, r, c, blink_phase_on);
    return scaled(image, options.scale);
}

bool shows_blinking(const TextScreen& screen, const PictureOptions& options) {
    if (!options.blink) return false;
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            CellLook look = look_of(screen.attribute(r, c), screen.mode, true);
            // A glyph in its background's colour looks the same in both phases, so it doesn't
            // count as blinking.
            if (!look.blinks || look.foreground == look.background) continue;
            // Blank glyphs don't count either, unless underlined: the underline lights the bottom
            // row even under a space.
            for (int y = 0; y < glyph_height; ++y)
                if (cell_row_bits(screen.character(r, c), look, y, true, true) != 0) return true;
        }
    return false;
}

}  // namespace folivex::picture
