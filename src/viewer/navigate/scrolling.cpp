/*
 * Moves top_line and column_offset and tells the command loop, through the returned Resume, how
 * much to draw again. Jumps, pages and shifts only change the fields and ask for a full redraw,
 * while the one-line scrolls shift the picture and draw the one row exposed. A command that
 * abandons that row's drawing decides the next step in place of the status update.
 */
#include "viewer/navigate/scrolling.hpp"

#include "viewer/render/line_renderer.hpp"
#include "viewer/screen/screen_output.hpp"

namespace folivex {

namespace {

// The highest top line that still fills the text area.
int last_full_page(const Viewer& v) { return v.line_entries() - 1 - text_rows; }

// Sums are taken in the machine's 16 bits and compared as they come out: an
// offset that a label jump left near 32767 wraps when it is shifted.
std::int16_t word(int value) { return static_cast<std::int16_t>(value); }

void set_top_line(Viewer& v, int line) { v.view.top_line = word(line); }

}  // namespace

// With line_entries equal to text_rows the last full page would be -1, so short documents go to 0
// before that limit is used.
void clamp_top_line(Viewer& v) {
    if (v.view.top_line < 0)
        v.view.top_line = 0;
    else if (v.line_entries() <= text_rows)
        v.view.top_line = 0;
    else if (v.view.top_line > last_full_page(v))
        set_top_line(v, last_full_page(v));
}

Resume shift_left(Viewer& v) {
    std::int16_t offset = word(v.view.column_offset - shift_step);
    v.view.column_offset = offset < 0 ? std::int16_t{0} : offset;
    return Resume::redraw;
}

Resume shift_right(Viewer& v) {
    std::int16_t offset = word(v.view.column_offset + shift_step);
    v.view.column_offset = offset > largest_shift ? std::int16_t{largest_shift} : offset;
    return Resume::redraw;
}

Resume go_to_top(Viewer& v) {
    v.view.column_offset = 0;
    v.view.top_line = 0;
    apply_initial_colour(v);
    return Resume::redraw;
}

Resume go_to_end(Viewer& v) {
    v.view.column_offset = 0;
    set_top_line(v, last_full_page(v));
    clamp_top_line(v);
    return Resume::redraw;
}

Resume page_back(Viewer& v) {
    // At the top nothing changes on screen, so the loop head follows directly, without a redraw or
    // status update.
    if (v.view.top_line == 0) return Resume::loop_head;
    set_top_line(v, v.view.top_line - lines_per_page);
    clamp_top_line(v);
    return Resume::redraw;
}

Resume page_forward(Viewer& v) {
    set_top_line(v, v.view.top_line + lines_per_page);
    clamp_top_line(v);
    return Resume::redraw;
}

Resume line_forward(Viewer& v) {
    return scroll_forward_one(v).value_or(Resume::status_update);
}

Resume line_back(Viewer& v) {
    if (v.view.top_line == 0) return Resume::loop_head;
    return scroll_back_one(v).value_or(Resume::status_update);
}

Drawing scroll_forward_one(Viewer& v) {
    if (v.line_entries() <= 23) return drawing_finished;
    if (v.view.top_line >= last_full_page(v)) return drawing_finished;
    ++v.view.top_line;
    scroll_text_up(v);
    v.view.draw_row = last_text_row;
    return draw_text_line(v, v.view.top_line + 22);
}

Drawing scroll_back_one(Viewer& v) {
    // The command loop calls this without testing top_line, so this guard keeps it from reaching
    // -1.
    if (v.view.top_line == 0) return drawing_finished;
    --v.view.top_line;
    scroll_text_down(v);
    v.view.draw_row = first_text_row;
    return draw_text_line(v, v.view.top_line);
}

}  // namespace folivex
