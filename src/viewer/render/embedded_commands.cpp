#include "viewer/render/embedded_commands.hpp"

#include <algorithm>

#include "viewer/core/markup_rules.hpp"
#include "viewer/core/system_texts.hpp"
#include "viewer/output/run_command.hpp"
#include "viewer/prompts/text_search.hpp"
#include "viewer/screen/frame_rows.hpp"

namespace folivex {

namespace {

EmbeddedCommand goes_on(std::size_t next) { return {next, false, drawing_finished}; }

EmbeddedCommand abandons(Resume continuation) { return {0, false, continuation}; }

// F and H: the field becomes spaces, then takes the braced text from its
// first byte on. The text runs to '}' or the line's CR, neither copied; only
// as much as the field holds is kept.
std::size_t replace_text(Viewer& v, std::size_t position, std::uint8_t* field, std::size_t size,
                         bool& braced) {
    std::fill(field, field + size, ' ');
    braced = v.text_byte(position++) == '{';
    if (!braced) return position;
    std::size_t n = 0;
    for (std::uint8_t b; !ends_braced_text(b = v.text_byte(position++)); ++n)
        if (n < size) field[n] = b;
    return position;
}

// The position after a braced text, as "~/X" and "~/{" would take it.
std::size_t skip_braced(const Viewer& v, std::size_t position, bool brace_first) {
    if (brace_first && v.text_byte(position++) != '{') return position;
    while (!ends_braced_text(v.text_byte(position++))) {
    }
    return position;
}

// "~/W": keys typed before the line was drawn are dropped; the next key goes
// on, or Esc ends the viewer.
bool pause_for_key(Viewer& v) {
    while (v.pc.key_waiting()) v.pc.read_key();
    return v.pc.read_key().character() != 0x1B;
}

}  // namespace

EmbeddedCommand run_embedded_command(Viewer& v, std::size_t slash_position) {
    std::uint8_t letter = v.text_byte(slash_position + 1);
    std::size_t next = slash_position + 2;
    ViewState& view = v.view;

    // In a drawing that repeats one since the last key, the commands that
    // move the view or ask for a move are taken and do nothing.
    if (v.moves_held) {
        switch (letter) {
        case 'U': case 'D': case 'T': case 'S': case 'B': case 'Z':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            return goes_on(next);
        case 'X': return goes_on(skip_braced(v, next, true));
        case '{': return goes_on(skip_braced(v, next, false));
        default: break;
        }
    }

    switch (letter) {
    case 'U': return abandons(Resume::scroll_back_then_redraw);
    case 'D': return abandons(Resume::scroll_forward_then_redraw);
    case 'T': return abandons(Resume::go_to_top);
    case 'X':
        run_command(v, next);
        return abandons(Resume::go_to_top);
    case '{': return abandons(embedded_find(v, next));
    case 'S': view.scroll_request = scroll_forward; break;
    case 'B': view.scroll_request = scroll_backward; break;
    case 'Z': view.scroll_request = scroll_to_top; break;
    case 'Q': view.quit_requested = 0xFF; break;
    case 'O': view.output_suppressed = 0xFF; break;
    case 'N': view.output_suppressed = 0x00; break;
    case 'P': view.keys_locked = 1; break;
    case 'R': view.keys_locked = 0; break;
    case 'W':
        if (!pause_for_key(v)) return abandons(Resume::exit);
        break;
    case 'F': {
        bool braced = false;
        next = replace_text(v, next, v.status_line.data(), help_text_size, braced);
        if (!braced) return goes_on(next);
        draw_status_line(v);
        return {next, true, drawing_finished};
    }
    case 'H': {
        bool braced = false;
        next = replace_text(v, next, v.title_line.data(), v.title_line.size(), braced);
        if (!braced) return goes_on(next);
        draw_title_line(v);
        return {next, true, drawing_finished};
    }
    default:
        if (letter >= '0' && letter <= '9') view.pending_label = letter;
        break;
    }
    return goes_on(next);
}

}  // namespace folivex
