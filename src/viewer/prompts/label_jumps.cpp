#include "viewer/prompts/label_jumps.hpp"

#include "viewer/prompts/search_order.hpp"

namespace folivex {

Resume go_to_label(Viewer& v, std::uint8_t label) {
    std::size_t label_at = 0;
    auto found = search_in_order(v, v.view.top_line, past_view_edge(v), [&](std::size_t start) {
        auto at = find_label_in_line(v, start, label);
        if (at) label_at = *at;
        return at.has_value();
    });
    if (found) {
        // Counted from the start of the scan's line, and not held to the
        // sideways keys' range.
        auto offset = label_at - v.line_start(static_cast<std::size_t>(*found));
        v.view.column_offset = static_cast<std::int16_t>(offset);
        v.view.top_line = static_cast<std::int16_t>(*found);
    }
    return Resume::redraw;
}

std::optional<std::size_t> find_label_in_line(const Viewer& v, std::size_t position,
                                              std::uint8_t label) {
    for (;;) {
        std::uint8_t b = v.text_byte(position);
        if (b == CR) return std::nullopt;
        if (b != '~') {
            ++position;
            continue;
        }
        std::uint8_t next = v.text_byte(position + 1);
        if (next == CR) return std::nullopt;
        if (next != '#') {
            position += 2;  // a pair of tildes, or a tilde and any other byte
            continue;
        }
        std::uint8_t character = v.text_byte(position + 2);
        if (character == CR) return std::nullopt;
        if (character == label) return position;
        position += 2;  // the byte behind "~#" is read again as the scan's next byte
    }
}

}  // namespace folivex
