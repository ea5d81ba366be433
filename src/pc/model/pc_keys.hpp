// The keys of a PC keyboard as the BIOS keyboard service reports them on a US
// layout: the named keys, and the scan code that goes with each printable
// character. Key scripts and terminal input both turn into these.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "viewer/core/platform.hpp"
#include "viewer/core/scan_codes.hpp"

namespace folivex::keys {

inline constexpr KeyEvent esc{scan::esc, 0x1B};
inline constexpr KeyEvent enter{0x1C, 0x0D};
inline constexpr KeyEvent tab{0x0F, 0x09};
inline constexpr KeyEvent backspace{0x0E, 0x08};
inline constexpr KeyEvent space{0x39, 0x20};
inline constexpr KeyEvent up{scan::up, 0x00};
inline constexpr KeyEvent down{scan::down, 0x00};
inline constexpr KeyEvent left{scan::left, 0x00};
inline constexpr KeyEvent right{scan::right, 0x00};
inline constexpr KeyEvent home{scan::home, 0x00};
inline constexpr KeyEvent end{scan::end, 0x00};
inline constexpr KeyEvent page_up{scan::page_up, 0x00};
inline constexpr KeyEvent page_down{scan::page_down, 0x00};
inline constexpr KeyEvent insert{scan::insert, 0x00};
inline constexpr KeyEvent del{scan::del, 0x00};

// F1 to F10 (n from 1 to 10), and with Shift.
constexpr KeyEvent function_key(int n) { return {static_cast<std::uint8_t>(scan::f1 - 1 + n), 0x00}; }
constexpr KeyEvent shift_function_key(int n) {
    return {static_cast<std::uint8_t>(0x53 + n), 0x00};
}

// Keys with a modifier that the BIOS reports by a scan code of their own.
// Shift with a cursor key gives the plain key; Ctrl with Up, Down, Ins or Del
// and Alt with any cursor key have no word for the keyboard service.
inline constexpr KeyEvent shift_tab{0x0F, 0x00};
inline constexpr KeyEvent ctrl_left{0x73, 0x00};
inline constexpr KeyEvent ctrl_right{0x74, 0x00};
inline constexpr KeyEvent ctrl_home{0x77, 0x00};
inline constexpr KeyEvent ctrl_end{0x75, 0x00};
inline constexpr KeyEvent ctrl_page_up{0x84, 0x00};
inline constexpr KeyEvent ctrl_page_down{0x76, 0x00};

// F1 to F10 with Ctrl, and with Alt.
constexpr KeyEvent ctrl_function_key(int n) {
    return {static_cast<std::uint8_t>(0x5D + n), 0x00};
}
constexpr KeyEvent alt_function_key(int n) { return {static_cast<std::uint8_t>(0x67 + n), 0x00}; }

// Shift, Alt and Ctrl held with a key.
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// F1 to F10 (n from 1 to 10) with modifiers, Alt before Ctrl before Shift as
// the BIOS ranks them.
KeyEvent function_key_with(int n, Modifiers);

// A cursor key (the arrows, Home, End, PgUp, PgDn, Ins, Del) with modifiers:
// Shift leaves it as it is, Ctrl has words of its own for six of them, Alt
// has none. Nothing where the BIOS gives no word.
std::optional<KeyEvent> cursor_key_with(KeyEvent plain, Modifiers);

// The US scan code of the key that types a printable ASCII character
// (20h to 7Eh), Shift included where needed; nothing for other bytes.
std::optional<std::uint8_t> scan_code_of(char c);

// The key that types a printable ASCII character.
std::optional<KeyEvent> typed(char c);

// Ctrl or Alt with a letter 'A' to 'Z' (either case).
std::optional<KeyEvent> ctrl_letter(char letter);
std::optional<KeyEvent> alt_letter(char letter);

// A keypad key with Num Lock on: '0' to '9' or '.', the digit as character
// and the keypad key's own scan code; and '*', '+', '-' and '/', which type
// their character whatever Num Lock says.
std::optional<KeyEvent> keypad(char c);

// A key by its name in key scripts: "Esc", "PgDn", "F10", "Shift+F1",
// "Ctrl+S", "Alt+X", "KP7", "KP." and the other names of the table.
std::optional<KeyEvent> named_key(std::string_view name);

}  // namespace folivex::keys
