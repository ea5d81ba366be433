#include "viewer/frame/command_loop.hpp"

#include <algorithm>

#include "viewer/navigate/auto_scroll.hpp"
#include "viewer/navigate/scrolling.hpp"
#include "viewer/output/write_document.hpp"
#include "viewer/prompts/go_to_line.hpp"
#include "viewer/prompts/label_jumps.hpp"
#include "viewer/prompts/text_search.hpp"
#include "viewer/render/line_renderer.hpp"
#include "viewer/screen/frame_rows.hpp"
#include "viewer/screen/screen_output.hpp"

namespace folivex {

namespace {

Resume exit_routine(Viewer&, std::uint8_t) { return Resume::exit; }

template <Resume (*routine)(Viewer&)>
Resume without_label(Viewer& v, std::uint8_t) {
    return routine(v);
}

Resume scroll_forward_routine(Viewer& v, std::uint8_t) {
    return auto_scroll(v, ScrollDirection::forward);
}

Resume scroll_backward_routine(Viewer& v, std::uint8_t) {
    return auto_scroll(v, ScrollDirection::backward);
}

// The step a drawing of the loop starts from, as its start records it.
std::uint8_t step_number(Resume step) {
    switch (step) {
    case Resume::scroll_back_then_redraw: return 1;
    case Resume::scroll_forward_then_redraw: return 2;
    default: return 0;
    }
}

// Runs a drawing of the loop (a redraw, or the one-line scroll of "~/U" or
// "~/D" before one). The drawings since a key follow one another as a
// function of where they start, so a document whose commands bring their own
// lines back into view repeats a start: the one of the drawing just before,
// or the one of the last drawing whose count since the key was a power of
// two, within the first round of its cycle after such a power. From that
// repeat until the next key the commands that move the view, or ask for a
// move, do nothing in the loop's drawings, and the document cannot keep the
// viewer from the next key.
template <typename Draw>
Resume held_if_repeated(Viewer& v, Resume step, Draw draw) {
    const ViewState& view = v.view;
    DrawingStart start{step_number(step),   view.scroll_request, view.quit_requested,
                       view.output_suppressed, view.pending_label, view.keys_locked,
                       view.direct_video,   view.top_line,       view.column_offset,
                       view.text_attribute};
    if (v.drawings_since_key != 0 && (start == v.previous_start || start == v.checkpoint_start))
        v.repeat_found = true;
    ++v.drawings_since_key;
    if ((v.drawings_since_key & (v.drawings_since_key - 1)) == 0) v.checkpoint_start = start;
    v.previous_start = start;
    v.moves_held = v.repeat_found;
    Resume next = draw();
    v.moves_held = false;
    return next;
}

Resume loop_head(Viewer& v) {
    if (v.view.quit_requested) return Resume::exit;
    if (v.view.pending_label) {
        std::uint8_t label = v.view.pending_label;
        v.view.pending_label = 0;
        v.view.scroll_request = scroll_none;
        return go_to_label(v, label);
    }
    switch (v.view.scroll_request) {
    case scroll_forward: return auto_scroll(v, ScrollDirection::forward);
    case scroll_backward: return auto_scroll(v, ScrollDirection::backward);
    case scroll_to_top: v.view.scroll_request = scroll_none; return go_to_top(v);
    default: break;
    }
    for (;;) {
        CommandKey key = read_command_key(v);
        if (key.index != command_line_back) v.view.output_suppressed = 0;
        if (v.view.keys_locked && key.index != command_label && key.index != command_exit)
            continue;
        return command_routines[key.index](v, key.label);
    }
}

}  // namespace

namespace {

// Each command with the key that runs it: the scan code of its place in
// command_scan_codes, or none for the label keys F1 to F10.
struct Command {
    CommandIndex index;
    std::uint8_t scan_code;
    CommandRoutine routine;
};

constexpr Command commands[command_count] = {
    {command_label, 0, go_to_label},
    {command_shift_left, scan::left, without_label<shift_left>},
    {command_shift_right, scan::right, without_label<shift_right>},
    {command_go_to_top, scan::home, without_label<go_to_top>},
    {command_go_to_end, scan::end, without_label<go_to_end>},
    {command_exit, scan::esc, exit_routine},
    {command_page_back, scan::page_up, without_label<page_back>},
    {command_page_forward, scan::page_down, without_label<page_forward>},
    {command_line_forward, scan::down, without_label<line_forward>},
    {command_line_back, scan::up, without_label<line_back>},
    {command_write_document, scan::letter_t, without_label<write_document>},
    {command_find_text, scan::letter_f, without_label<find_text>},
    {command_continue_find, scan::letter_c, without_label<continue_find>},
    {command_go_to_line, scan::letter_n, without_label<go_to_line>},
    {command_scroll_forward, scan::letter_s, scroll_forward_routine},
    {command_scroll_backward, scan::letter_u, scroll_backward_routine},
};

// The table stands in the order of the command indices, and each key's
// command in the place its scan code has in command_scan_codes.
constexpr bool commands_in_order() {
    for (std::size_t i = 0; i < command_count; ++i) {
        if (commands[i].index != i) return false;
        if (i > 0 && commands[i].scan_code != command_scan_codes[i - 1]) return false;
    }
    return true;
}
static_assert(commands_in_order());

constexpr std::array<CommandRoutine, command_count> routines_of_commands() {
    std::array<CommandRoutine, command_count> routines{};
    for (std::size_t i = 0; i < command_count; ++i) routines[i] = commands[i].routine;
    return routines;
}

}  // namespace

const std::array<CommandRoutine, command_count> command_routines = routines_of_commands();


void start_viewer(Viewer& v) {
    if (!check_video_mode(v)) return;
    v.view.top_line = 0;
    apply_initial_colour(v);
    command_loop(v, Resume::redraw);
}

void command_loop(Viewer& v, Resume step) {
    for (;;) {
        switch (step) {
        case Resume::redraw:
            step = held_if_repeated(v, step, [&] { return redraw_screen(v); });
            break;
        case Resume::status_update:
            update_status_line(v);
            if (v.bell_pending) {
                v.pc.teletype(0x07);
                v.bell_pending = false;
            }
            step = Resume::loop_head;
            break;
        case Resume::loop_head: step = loop_head(v); break;
        case Resume::exit: exit_viewer(v); return;
        case Resume::go_to_top: step = go_to_top(v); break;
        case Resume::scroll_back_then_redraw:
            step = held_if_repeated(v, step,
                                    [&] { return scroll_back_one(v).value_or(Resume::redraw); });
            break;
        case Resume::scroll_forward_then_redraw:
            step = held_if_repeated(v, step,
                                    [&] { return scroll_forward_one(v).value_or(Resume::redraw); });
            break;
        }
    }
}

Resume redraw_screen(Viewer& v) {
    clear_and_draw_title(v);
    return draw_text_area(v).value_or(Resume::status_update);
}

CommandKey read_command_key(Viewer& v) {
    for (;;) {
        KeyEvent key = v.pc.read_key();
        v.drawings_since_key = 0;
        v.repeat_found = false;
        if (key.character() == 'S' || key.character() == 's') {
            v.view.direct_video ^= 1;
            continue;
        }
        const auto& codes = command_scan_codes;
        auto found = std::find(codes.begin(), codes.end(), key.scan_code());
        if (found != codes.end())
            return {static_cast<std::uint8_t>(found - codes.begin() + 1), 0};
        if (key.scan_code() >= scan::f1 && key.scan_code() <= scan::f10) {
            auto label = static_cast<std::uint8_t>(key.scan_code() - scan::f1 + '1');
            return {command_label, key.scan_code() == scan::f10 ? std::uint8_t('0') : label};
        }
    }
}

void exit_viewer(Viewer& v) {
    v.pc.scroll_window_down(0, 0x17, Window{status_row, 0, status_row, screen_columns - 1});
    v.pc.set_cursor(last_text_row, 0);
    v.pc.end_program(0);
}

}  // namespace folivex
