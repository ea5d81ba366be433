// The viewer's context: the one object that carries its global state, handed
// to every routine. The package is read only; everything else lives for the
// whole run and starts as the executable image starts it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/document_package.hpp"
#include "frame/platform.hpp"
#include "frame/view_state.hpp"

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

// What a drawing starts from: the view, the colour, the flags, the title and
// the help text, and which drawing it is.
struct DrawingStart {
    ViewState view;  // draw_row left at 0
    TitleLine title_line;
    StatusLine status_line;  // the Row and Col digits included
    int step = 0;
    friend bool operator==(const DrawingStart& a, const DrawingStart& b) {
        return std::memcmp(&a.view, &b.view, sizeof a.view) == 0 && a.title_line == b.title_line &&
               a.status_line == b.status_line && a.step == b.step;
    }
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
    // Set for a drawing that repeats one already made since the last key:
    // the commands that move the view, or ask for a move, do nothing in it.
    bool moves_held = false;
    // The bell sounds at the next status update: the document could not be
    // written whole.
    bool ring_after_redraw = false;
    std::vector<DrawingStart> drawn_since_key;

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
