// The scan codes of the keys the viewer tells apart, as the BIOS keyboard
// service reports them in the high byte of a key word. The key map, the
// line editor, auto-scroll and the PC's keyboard all name keys by these.
#pragma once

#include <cstdint>

namespace folivex::scan {

inline constexpr std::uint8_t esc = 0x01;
inline constexpr std::uint8_t home = 0x47;  // also keypad 7
inline constexpr std::uint8_t up = 0x48;    // keypad 8
inline constexpr std::uint8_t page_up = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t keypad_5 = 0x4C;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t page_down = 0x51;
inline constexpr std::uint8_t insert = 0x52;  // keypad 0
inline constexpr std::uint8_t del = 0x53;     // the keypad point

// F1 to F10 follow one another.
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t f10 = 0x44;

// The letter keys of the commands, on a US layout.
inline constexpr std::uint8_t letter_c = 0x2E;
inline constexpr std::uint8_t letter_f = 0x21;
inline constexpr std::uint8_t letter_n = 0x31;
inline constexpr std::uint8_t letter_s = 0x1F;
inline constexpr std::uint8_t letter_t = 0x14;
inline constexpr std::uint8_t letter_u = 0x16;

}  // namespace folivex::scan
