// Cell output: the one road by which the title row, the text area and the
// status row reach the display. Each cell goes through the BIOS or straight
// into video memory, as direct_video says; the window operations on the text
// area always go through the BIOS.
#pragma once

#include <cstdint>

#include "viewer/core/screen_size.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

inline constexpr std::uint8_t title_row = 0;
inline constexpr std::uint8_t first_text_row = 1;
inline constexpr std::uint8_t last_text_row = 23;
inline constexpr std::uint8_t text_rows = 23;
inline constexpr std::uint8_t status_row = 24;

inline constexpr std::uint8_t frame_attribute = 0x70;  // title and status rows

// Reads the video mode and chooses the video memory and CRT status port that
// go with it. False when the mode is not an 80 x 25 text mode: the refusal
// has then been printed and the program ended.
bool check_video_mode(Viewer&);

void screen_set_position(Viewer&, std::uint8_t row, std::uint8_t column);
void screen_put_cell(Viewer&, std::uint8_t character, std::uint8_t attribute);

// Rows 1 to 23 in the current text attribute.
void clear_text_area(Viewer&);
void scroll_text_up(Viewer&);    // rows 2-23 up one, row 23 blank
void scroll_text_down(Viewer&);  // rows 1-22 down one, row 1 blank

}  // namespace folivex
