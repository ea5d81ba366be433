// The key map: which key runs which of the sixteen command routines. Keys
// are chosen by scan code; position p of the table stands for command p + 1,
// and F1 to F10 are command 0 with a label character.
#pragma once

#include <array>
#include <cstdint>

namespace folivex {

inline constexpr std::array<std::uint8_t, 15> command_scan_codes = {
    0x4B, 0x4D, 0x47, 0x4F, 0x01, 0x49, 0x51, 0x50, 0x48, 0x14, 0x21, 0x2E, 0x31, 0x1F, 0x16,
};

enum CommandIndex : std::uint8_t {
    command_label = 0,       // F1 to F10: go_to_label
    command_shift_left = 1,  // Left
    command_shift_right,     // Right
    command_go_to_top,       // Home
    command_go_to_end,       // End
    command_exit,            // Esc
    command_page_back,       // PgUp
    command_page_forward,    // PgDn
    command_line_forward,    // Down
    command_line_back,       // Up
    command_write_document,  // T
    command_find_text,       // F
    command_continue_find,   // C
    command_go_to_line,      // N
    command_scroll_forward,  // Ctrl+S, Alt+S
    command_scroll_backward, // U
    command_count,
};
static_assert(command_count == 16);

}  // namespace folivex
