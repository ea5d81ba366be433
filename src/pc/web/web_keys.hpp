// Keys on a web page as the BIOS keyboard service gives them: a
// KeyboardEvent's code (the key's place on the keyboard, whatever layout
// the reader has) with Shift, Ctrl, Alt, Caps Lock and Num Lock becomes the
// word of that key on a US keyboard. A key the viewer has no use for stays
// the browser's, so that its own shortcuts (reload, tabs, devtools, Tab to
// move on) keep working.
//
// The page looks keys up in a table made here once at start, so that a key
// handler knows at once whether to keep a key from the browser.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "viewer/core/platform.hpp"

namespace folivex {

// The state of the modifiers as a KeyboardEvent reports them, as bits: the
// index into a row of the key table.
namespace web_modifier {
inline constexpr unsigned shift = 1;
inline constexpr unsigned ctrl = 2;
inline constexpr unsigned alt = 4;
inline constexpr unsigned caps_lock = 8;
inline constexpr unsigned num_lock = 16;
inline constexpr unsigned combinations = 32;
}  // namespace web_modifier

// The BIOS word for a key; nothing for a key the PC keyboard lacks or a
// combination the BIOS gives no word for.
std::optional<KeyEvent> web_key(std::string_view code, unsigned modifiers);

// Whether the viewer acts on the word: the commands of its key map, F1 to
// F10, S, the keys that edit a prompt and the keys that pace auto-scroll.
// Any other key would only end an auto-scroll run or answer a pause, which
// every key the viewer takes does as well.
bool viewer_takes(KeyEvent);

// The browser's own commands on the page's text, which the page leaves to
// it whatever the viewer would make of them: Ctrl+A (select all), Ctrl+C
// (copy), Ctrl+F (find) and Ctrl+P (print).
bool browsers_own(std::string_view code, unsigned modifiers);

// One code's words for every combination of the modifiers, 0 where the
// browser keeps the key.
struct WebKeyRow {
    std::string_view code;
    std::array<std::uint16_t, web_modifier::combinations> words{};
};

// Every code of a US keyboard that has a PC key.
std::vector<WebKeyRow> web_key_table();

}  // namespace folivex
