// The viewer's context: the one object that carries its global state, handed
// to every routine. The package is read only; everything else lives for the
// whole run and starts as the executable image starts it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "viewer/core/document_package.hpp"
#include "viewer/core/platform.hpp"
#include "viewer/core/view_state.hpp"

namespace folivex {

// One byte M, M text bytes ended by the first zero byte, a zero terminator.
struct InputField {
    std::uint8_t max_length;                // M
    std::array<std::uint8_t, 129> bytes{};  // text in 0 to M - 1, terminator at M

    explicit InputField(std::uint8_t m) : max_length(m) {}
    std::uint8_t* text() { return bytes.data(); }
    const std::uint8_t* text() const { return bytes.data(); }
};

inline constexpr std::size_t status_line_size = 80;
using StatusLine = std::array<std::uint8_t, status_line_size>;

struct VideoState {
    std::uint16_t video_segment = 0xB000;
    std::uint16_t crt_status_port = 0x3BA;
    std::uint16_t video_offset = 0;
};

// What a drawing of the loop starts from: the step, and everything that
// decides what the drawing does to the view and its requests: the flags,
// top_line, column_offset and text_attribute. The title and the help text
// are not among them: the drawing writes them, it never reads them.
struct DrawingStart {
    std::uint8_t step = 0;
    std::uint8_t scroll_request = 0;
    std::uint8_t quit_requested = 0;
    std::uint8_t output_suppressed = 0;
    std::uint8_t pending_label = 0;
    std::uint8_t keys_locked = 0;
    std::uint8_t direct_video = 0;
    std::int16_t top_line = 0;
    std::int16_t column_offset = 0;
    std::uint8_t text_attribute = 0;
    friend bool operator==(const DrawingStart&, const DrawingStart&) = default;
};

struct Viewer {
    Platform& pc;
    const DocumentPackage& package;
    ViewState view;
    VideoState video;
    TitleLine title_line;
    StatusLine status_line;
    InputField search_field{63};
    InputField line_number_field{4};
    InputField file_name_field{64};
    std::uint16_t search_length = 0;
    std::uint8_t insert_mode = 0;
    std::uint8_t auto_scroll_direction = 0;
    // DOS's command tail for a "~/X" run: count byte, characters, CR; the
    // bytes behind the CR keep what an earlier run left.
    std::array<std::uint8_t, 129> command_tail{};
    // Set for the loop's drawings from a repeated start on, until the next
    // key: the commands that move the view, or ask for a move, do nothing in
    // them.
    bool moves_held = false;
    bool repeat_found = false;
    // The drawings of the loop since read_command_key last read a key, the
    // start of the one before, and the start of the last one whose number
    // was a power of two.
    std::uint16_t drawings_since_key = 0;
    DrawingStart previous_start;
    DrawingStart checkpoint_start;
    // The bell sounds at the next status update: the document could not be
    // written whole.
    bool bell_pending = false;

    Viewer(Platform& platform, const DocumentPackage& document);

    // Line i's first byte, i from 0 to N - 1.
    std::size_t line_start(std::size_t i) const { return package.line_table[i]; }
    std::uint16_t line_entries() const { return package.line_entries(); }
    // The text byte at a position; past the end a CR, as if one more line
    // ended there, so no scan can leave the text. Every read of the text
    // goes through here.
    std::uint8_t text_byte(std::size_t position) const {
        return position < package.text.size() ? package.text[position] : 0x0D;
    }
};

}  // namespace folivex
