// The viewer's global state: where the view stands, the text colour and the
// one-byte flags that keys and the document's commands set. Everything is zero
// at start but the text attribute, which comes from the package.
#pragma once

#include <cstdint>

namespace folivex {

inline constexpr std::uint8_t scroll_none = 0x00;
inline constexpr std::uint8_t scroll_forward = 0x01;
inline constexpr std::uint8_t scroll_backward = 0xFF;
inline constexpr std::uint8_t scroll_to_top = 0xFE;

struct ViewState {
    std::int16_t top_line = 0;       // the line on row 1
    std::int16_t column_offset = 0;  // bytes skipped at the left of every line
    std::int16_t draw_row = 0;       // the row draw_line writes
    std::uint8_t text_attribute = 0x1F;
    std::uint8_t quit_requested = 0;
    std::uint8_t pending_label = 0;  // 0, or a label character '0' to '9'
    std::uint8_t scroll_request = scroll_none;
    std::uint8_t keys_locked = 0;
    std::uint8_t output_suppressed = 0;
    std::uint8_t direct_video = 0;
};

// Calls f(name, value) for every field, in the order above.
template <typename F>
void for_each_field(const ViewState& v, F&& f) {
    f("top_line", v.top_line);
    f("column_offset", v.column_offset);
    f("draw_row", v.draw_row);
    f("text_attribute", v.text_attribute);
    f("quit_requested", v.quit_requested);
    f("pending_label", v.pending_label);
    f("scroll_request", v.scroll_request);
    f("keys_locked", v.keys_locked);
    f("output_suppressed", v.output_suppressed);
    f("direct_video", v.direct_video);
}

}  // namespace folivex
