#include "viewer/prompts/go_to_line.hpp"

#include <optional>

#include "viewer/core/system_texts.hpp"
#include "viewer/prompts/line_editor.hpp"

namespace folivex {

namespace {

constexpr int number_positions = 4;

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Up to three leading spaces, then digits, the two together in at most the
// field's four positions; a space or the end of the text behind the digits
// completes the number, and nothing behind that space is read.
std::optional<int> read_line_number(const InputField& field) {
    const std::uint8_t* text = field.text();
    int position = 0;
    while (position < number_positions && text[position] == ' ') ++position;
    if (position == number_positions || !is_digit(text[position])) return std::nullopt;
    int number = 0;
    for (; position < number_positions && is_digit(text[position]); ++position)
        number = number * 10 + (text[position] - '0');
    if (position < number_positions && text[position] != ' ' && text[position] != 0)
        return std::nullopt;
    return number;
}

}  // namespace

Resume go_to_line(Viewer& v) {
    KeyEvent key =
        ask_on_status_row(v, go_to_line_prompt, v.line_number_field, line_number_prompt_column);
    const std::uint8_t* text = v.line_number_field.text();
    if (key.character() != enter_character || text[0] == 0) return Resume::redraw;
    auto number = read_line_number(v.line_number_field);
    if (!number || *number > v.line_entries()) return Resume::redraw;
    v.view.top_line = static_cast<std::int16_t>(*number == 0 ? 0 : *number - 1);
    return Resume::redraw;
}

}  // namespace folivex
