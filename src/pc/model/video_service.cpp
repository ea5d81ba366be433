/*
 * Carries out the video calls on the cursor and screen memory of the PC model. A traced call does
 * its work first and then, if calls_.served() allows it, records a line with its arguments or
 * result. Character output and scrolling sit in helpers that record nothing, so that teletype, the
 * line feed and the window scrolls can share them. Character output and direct stores are also
 * charged to the stuck guard, which ends the run with an exception once its limit is passed.
 */
#include "pc/model/video_service.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace folivex {

namespace {

// The window clipped to the screen, or nothing when it is empty.
std::optional<Window> clipped(Window w) {
    // Only the far edges are clipped. A top or left beyond the screen then lies past the clipped
    // edge and makes the window empty: rows 30 to 40 become 30 to 24.
    w.bottom = std::min<std::uint8_t>(w.bottom, screen_rows - 1);
    w.right = std::min<std::uint8_t>(w.right, screen_columns - 1);
    if (w.top > w.bottom || w.left > w.right) return std::nullopt;
    return w;
}

std::string window_text(Window w) {
    return std::to_string(w.top) + ' ' + std::to_string(w.left) + ' ' + std::to_string(w.bottom) +
           ' ' + std::to_string(w.right);
}

}  // namespace

VideoService::VideoService(PcModel& pc, ServiceCalls& calls, StuckGuard& guard)
    : pc_(pc), calls_(calls), trace_(calls.trace), guard_(guard) {}

std::uint8_t VideoService::video_mode() {
    std::uint8_t mode = pc_.video_mode();
    if (calls_.served()) trace_.record("video_mode -> " + std::to_string(mode));
    return mode;
}

void VideoService::set_cursor(std::uint8_t row, std::uint8_t column) {
    pc_.set_cursor({row, column});
    if (calls_.served()) trace_.record("set_cursor " + std::to_string(row) + ' ' + std::to_string(column));
}

CursorPosition VideoService::read_cursor() {
    CursorPosition c = pc_.cursor();
    if (calls_.served())
        trace_.record("read_cursor -> " + std::to_string(c.row) + ' ' + std::to_string(c.column));
    return c;
}

void VideoService::write_cell(std::size_t cell, std::uint8_t character, std::uint8_t attribute) {
    ++cells_visited_;
    // A cell past the end is counted but not stored, so that a long count cannot write beyond
    // screen memory.
    if (cell >= screen_bytes / 2) return;
    auto screen = pc_.screen();
    screen[cell * 2] = character;
    screen[cell * 2 + 1] = attribute;
}

void VideoService::write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                                        std::uint16_t count) {
    CursorPosition c = pc_.cursor();
    // Cells are numbered row by row: row 2, column 5 is cell 165, and a long count runs on into
    // the following rows.
    std::size_t from = std::size_t{c.row} * screen_columns + c.column;
    for (std::size_t i = 0; i < count; ++i) write_cell(from + i, character, attribute);
    if (calls_.served())
        trace_.record("write_char_attribute " + ServiceTrace::hex(character, 2) + ' ' +
                      ServiceTrace::hex(attribute, 2) + ' ' + std::to_string(count));
    // This comes last because it can throw: the cells and the trace line are in place by then.
    guard_.cells_written(count);
}

void VideoService::teletype(std::uint8_t character) {
    put_teletype(character);
    if (calls_.served()) trace_.record("teletype " + ServiceTrace::hex(character, 2));
}

// The column is kept, so a caller that wants the start of the next row has to set column 0 itself.
void VideoService::line_feed() {
    CursorPosition c = pc_.cursor();
    if (c.row + 1 < screen_rows) {
        pc_.set_cursor({static_cast<std::uint8_t>(c.row + 1), c.column});
        return;
    }
    // At the bottom the whole screen moves up, the new row taking the
    // attribute of the cell under the cursor.
    std::uint8_t fill = pc_.attribute_at(c.row, std::min<int>(c.column, screen_columns - 1));
    scroll(1, fill, Window{0, 0, screen_rows - 1, screen_columns - 1}, true);
}

void VideoService::put_teletype(std::uint8_t character) {
    CursorPosition c = pc_.cursor();
    // The control codes return before the character cell is written and the guard charged. Only a
    // line feed on the bottom row visits cells, through scroll.
    switch (character) {
    case 0x07: ++bells_; return;
    case 0x08:
        if (c.column > 0) pc_.set_cursor({c.row, static_cast<std::uint8_t>(c.column - 1)});
        return;
    case 0x0D: pc_.set_cursor({c.row, 0}); return;
    case 0x0A: line_feed(); return;
    default: break;
    }
    std::size_t cell = std::size_t{c.row} * screen_columns + c.column;
    if (cell < screen_bytes / 2) pc_.screen()[cell * 2] = character;  // the attribute stays
    ++cells_visited_;
    guard_.cells_written(1);
    if (c.column + 1 >= screen_columns) {
        // Column 0 has to be set before the line feed, which keeps the column. On the bottom row
        // the fill attribute therefore comes from the first cell of that row.
        pc_.set_cursor({c.row, 0});
        line_feed();
    } else {
        pc_.set_cursor({c.row, static_cast<std::uint8_t>(c.column + 1)});
    }
}

void VideoService::scroll_window_up(std::uint8_t lines, std::uint8_t fill, Window window) {
    scroll(lines, fill, window, true);
    if (calls_.served())
        trace_.record("scroll_window_up " + std::to_string(lines) + ' ' + ServiceTrace::hex(fill, 2) +
                      ' ' + window_text(window));
}

void VideoService::scroll_window_down(std::uint8_t lines, std::uint8_t fill, Window window) {
    scroll(lines, fill, window, false);
    if (calls_.served())
        trace_.record("scroll_window_down " + std::to_string(lines) + ' ' +
                      ServiceTrace::hex(fill, 2) + ' ' + window_text(window));
}

void VideoService::scroll(std::uint8_t lines, std::uint8_t fill, Window window, bool up) {
    auto w = clipped(window);
    if (!w) return;
    auto screen = pc_.screen();
    int height = w->bottom - w->top + 1;
    // The number of rows that receive old text; the rest are filled. Scrolling rows 5 to 9 down by
    // 2 gives a height of 5 and 3 moved rows: 9 takes 7, 8 takes 6, 7 takes 5, and then 6 and 5
    // are filled. A count of 0, or one that reaches the height, moves nothing and fills the whole
    // window.
    int moved = lines == 0 || lines >= height ? 0 : height - lines;
    // Rows are visited from the side the text moves to, so that each row is
    // read before it is overwritten.
    for (int i = 0; i < height; ++i) {
        int r = up ? w->top + i : w->bottom - i;
        int from_row = up ? r + lines : r - lines;
        for (int c = w->left; c <= w->right; ++c) {
            std::size_t cell = static_cast<std::size_t>(r * screen_columns + c);
            if (i < moved) {
                std::size_t from = static_cast<std::size_t>(from_row * screen_columns + c);
                write_cell(cell, screen[from * 2], screen[from * 2 + 1]);
            } else {
                write_cell(cell, ' ', fill);
            }
        }
    }
    // The listener hears of the scroll after the cells have changed, and gets the window and line
    // count as the caller gave them. It has to clip the window itself and treat a count that
    // reaches the height as a clear. An empty window is not reported.
    if (listener_) listener_->window_scrolled({window, lines, up, fill});
}

void VideoService::store_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) {
    pc_.set_word(PcModel::linear(segment, offset), cell);
    // Direct stores leave no trace line but still count as output, so a viewer that draws only
    // this way can also be found stuck.
    guard_.cells_written(1);
}

std::uint8_t VideoService::read_port(std::uint16_t port) {
    // Reads of other ports move neither the retrace phase nor the count of status reads.
    if (port != pc_.crt_status_port()) return 0xFF;
    // Each read finds the display a little further on: out of retrace for
    // two reads, in it for the third. A wait that lets a retrace under way
    // pass then reads the port another number of times than one that does
    // not, which shows when two engines are compared.
    ++status_reads_;
    // From 0 the phase runs 1, 2, 0, so successive reads give 00h, 00h, 01h and then repeat.
    retrace_phase_ = (retrace_phase_ + 1) % 3;
    return retrace_phase_ == 0 ? 0x01 : 0x00;
}

}  // namespace folivex
