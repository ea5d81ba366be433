/*
 * Paints the frame rows from buffers in the viewer; the digits are stored there first, so a later
 * plain draw can repeat them.
 */
#include "viewer/screen/frame_rows.hpp"

#include "viewer/core/system_texts.hpp"
#include "viewer/screen/screen_output.hpp"

namespace folivex {

namespace {

// The lowest `count` decimal digits of n, with leading zeros, from `at` on.
void write_digits(StatusLine& line, std::size_t at, std::size_t count, unsigned n) {
    // Fills from the right and drops higher digits: 12345 in four places gives 2345.
    for (std::size_t i = count; i-- > 0;) {
        line[at + i] = static_cast<std::uint8_t>('0' + n % 10);
        n /= 10;
    }
}

}  // namespace

void draw_title_line(Viewer& v) {
    screen_set_position(v, title_row, 0);
    for (std::uint8_t i = 0; i < screen_columns; ++i) {
        screen_put_cell(v, v.title_line[i], frame_attribute);
        screen_set_position(v, title_row, static_cast<std::uint8_t>(i + 1));
    }
}

void draw_status_line(Viewer& v) {
    // With direct video the cell writes leave the cursor alone, so it rests here; through the BIOS
    // they move it on.
    v.pc.set_cursor(last_text_row, 0);
    for (std::uint8_t i = 0; i < screen_columns; ++i) {
        screen_set_position(v, status_row, i);
        screen_put_cell(v, v.status_line[i], frame_attribute);
    }
}

void update_status_line(Viewer& v) {
    // Line and column count from 0 inside and from 1 on screen.
    auto row = static_cast<std::uint16_t>(v.view.top_line + 1);
    auto column = static_cast<std::uint16_t>(v.view.column_offset + 1);
    write_digits(v.status_line, row_digits_at, 4, row);
    write_digits(v.status_line, column_digits_at, 3, column);
    draw_status_line(v);
}

void clear_and_draw_title(Viewer& v) {
    clear_text_area(v);
    draw_title_line(v);
}

}  // namespace folivex
