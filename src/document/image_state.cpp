/*
 * Copies the viewer's variables out of its segment into a ViewState. Addresses index the span
 * directly, without file_offset_of, so it must reach at least to 11D6h.
 */
#include "document/image_state.hpp"

#include "document/image_layout.hpp"

namespace folivex {

ViewState view_state_in_image(std::span<const std::uint8_t> segment) {
    // Words are low byte first and signed: FFFFh reads as -1.
    auto word = [&](std::uint16_t at) {
        return static_cast<std::int16_t>(segment[at] | segment[at + 1u] << 8);
    };
    ViewState v;
    v.top_line = word(top_line_at);
    v.column_offset = word(column_offset_at);
    v.draw_row = word(draw_row_at);
    v.text_attribute = segment[text_attribute_at];
    v.quit_requested = segment[quit_requested_at];
    v.pending_label = segment[pending_label_at];
    v.scroll_request = segment[scroll_request_at];
    v.keys_locked = segment[keys_locked_at];
    v.output_suppressed = segment[output_suppressed_at];
    v.direct_video = segment[direct_video_at];
    return v;
}

}  // namespace folivex
