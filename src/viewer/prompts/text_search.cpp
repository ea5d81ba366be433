#include "viewer/prompts/text_search.hpp"

#include "viewer/core/system_texts.hpp"
#include "viewer/prompts/line_editor.hpp"
#include "viewer/prompts/search_order.hpp"
#include "viewer/core/markup_rules.hpp"

namespace folivex {

std::uint8_t upper_case(std::uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 0x20) : b;
}

namespace {

// The text's bytes stand at the position, none of them past a CR. The first
// byte is compared even for a length of 0, so an empty text looks for a zero
// byte.
bool matches_at(const Viewer& v, std::size_t position) {
    const std::uint8_t* wanted = v.search_field.text();
    std::size_t length = v.search_length;
    std::size_t k = 0;
    do {
        std::uint8_t b = v.text_byte(position + k);
        if (b == CR || upper_case(b) != wanted[k]) return false;
    } while (++k < length);
    return true;
}

// The search order from a start line, with match_in_line as every scan;
// the line found comes to the top with the view at column 0.
Resume search_and_show(Viewer& v, int start_line, std::size_t first_scan_skip) {
    auto found = search_in_order(v, start_line, first_scan_skip,
                                 [&v](std::size_t start) { return match_in_line(v, start); });
    if (found) {
        v.view.top_line = static_cast<std::int16_t>(*found);
        v.view.column_offset = 0;
    }
    return Resume::redraw;
}

}  // namespace

Resume find_text(Viewer& v) {
    KeyEvent key = ask_on_status_row(v, search_prompt, v.search_field, search_prompt_column);
    if (key.character() != enter_character || v.search_field.text()[0] == 0) return Resume::redraw;
    return run_search(v);
}

Resume continue_find(Viewer& v) { return search_and_show(v, v.view.top_line + 1, 0); }

Resume embedded_find(Viewer& v, std::size_t position_after_brace) {
    InputField& field = v.search_field;
    field.max_length = 63;
    std::uint8_t* text = field.text();
    std::size_t copied = 0;
    for (; copied < field.max_length; ++copied) {
        std::uint8_t b = v.text_byte(position_after_brace + copied);
        if (ends_braced_text(b)) break;
        text[copied] = b;
    }
    // Two zero bytes behind the copy, but nothing past the terminator.
    for (std::size_t i = copied; i < copied + 2 && i <= field.max_length; ++i) text[i] = 0;
    v.view.top_line = static_cast<std::int16_t>(v.view.top_line + 1);
    return run_search(v);
}

Resume run_search(Viewer& v) {
    std::uint8_t* text = v.search_field.text();
    std::uint16_t length = 0;
    while (length < v.search_field.max_length && text[length] != 0) ++length;
    v.search_length = length;
    if (length == 0) return Resume::redraw;
    for (std::uint16_t i = 0; i < length; ++i) text[i] = upper_case(text[i]);
    return search_and_show(v, v.view.top_line, past_view_edge(v));
}

bool match_in_line(const Viewer& v, std::size_t position) {
    for (; v.text_byte(position) != CR; ++position)
        if (matches_at(v, position)) return true;
    return false;
}

}  // namespace folivex
