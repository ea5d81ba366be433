#include "viewer/render/line_renderer.hpp"

#include "viewer/render/embedded_commands.hpp"
#include "viewer/screen/screen_output.hpp"
#include "viewer/core/markup_rules.hpp"

namespace folivex {

Drawing draw_text_area(Viewer& v) {
    v.view.draw_row = first_text_row;
    int line = v.view.top_line;
    for (int rows = 0; rows < text_rows; ++rows) {
        if (line < 0 || line + 1 >= v.line_entries()) break;
        if (Drawing abandoned = draw_text_line(v, line)) return abandoned;
        ++line;
        ++v.view.draw_row;
    }
    return drawing_finished;
}

Drawing draw_text_line(Viewer& v, int line) {
    if (line < 0 || line + 1 >= v.line_entries()) return drawing_finished;
    auto start = skip_columns(v, v.line_start(static_cast<std::size_t>(line)));
    if (!start) return drawing_finished;
    return draw_line(v, *start);
}

std::optional<std::size_t> skip_columns(const Viewer& v, std::size_t line_start) {
    // The count is taken as the machine's unsigned word, so an offset that a
    // label jump left above 32767 still skips, and ends at the line's end.
    auto count = static_cast<std::uint16_t>(v.view.column_offset);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t b = v.text_byte(line_start + i);
        if (b == CR || b == LF) return std::nullopt;
    }
    return line_start + count;
}

Drawing draw_line(Viewer& v, std::size_t position) {
    if (v.view.quit_requested) return drawing_finished;
    auto row = static_cast<std::uint8_t>(v.view.draw_row);
    for (std::uint8_t column = 0; column < screen_columns; ++column) {
        screen_set_position(v, row, column);
        std::uint8_t shown;
        for (;;) {  // take bytes until one of them fills this column
            std::uint8_t b = v.text_byte(position++);
            if (b == CR || b == LF) return drawing_finished;
            if (b != '~') {
                shown = b;
                break;
            }
            std::uint8_t next = v.text_byte(position);
            if (next == '~') {
                ++position;
                shown = '~';
                break;
            }
            if (next == '{') continue;  // the brace is the next byte taken, drawn as it is
            if (next == '/') {
                EmbeddedCommand command = run_embedded_command(v, position);
                if (command.abandoned) return command.abandoned;
                position = command.next;
                if (command.drew_frame_row) screen_set_position(v, row, column);
                continue;
            }
            if (next == '#') {
                position += 2;  // the '#' and the label character
                continue;
            }
            if (is_hex_digit(next)) {
                // Without a second digit nothing is taken, and the digit is
                // drawn as the next byte.
                position = parse_colour_code(v, position);
                continue;
            }
            shown = '~';  // the next byte is read as the line's next byte
            break;
        }
        if (!v.view.output_suppressed) screen_put_cell(v, shown, v.view.text_attribute);
    }
    return drawing_finished;
}

std::size_t parse_colour_code(Viewer& v, std::size_t position) {
    std::uint8_t high = v.text_byte(position), low = v.text_byte(position + 1);
    if (!is_hex_digit(high) || !is_hex_digit(low)) return position;
    v.view.text_attribute = static_cast<std::uint8_t>(hex_value(high) << 4 | hex_value(low));
    return position + 2;
}

void apply_initial_colour(Viewer& v) {
    if (v.text_byte(0) == '~') parse_colour_code(v, 1);
}

}  // namespace folivex
