// The key map: which key runs which of the sixteen command routines. Keys
// are chosen by scan code; position p of the table stands for command p + 1,
// and F1 to F10 are command 0 with a label character.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/core/scan_codes.hpp"

namespace folivex {

inline constexpr std::array<std::uint8_t, 15> command_scan_codes = {
    scan::left,     scan::right,    scan::home,     scan::end,      scan::esc,
    scan::page_up,  scan::page_down, scan::down,    scan::up,       scan::letter_t,
    scan::letter_f, scan::letter_c, scan::letter_n, scan::letter_s, scan::letter_u,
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
