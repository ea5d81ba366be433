// Key scripts: the keys a headless run types, and the ticks that pass between
// them. "PgDn Down F1 \"text\" key:1F53 wait:80".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/checked.hpp"
#include "viewer/core/platform.hpp"

namespace folivex {

struct ScriptedKey {
    KeyEvent key;
    std::uint32_t ticks_before = 0;  // wait:N tokens between the key before and this one
};

struct KeyScript {
    std::vector<ScriptedKey> keys;
    std::uint32_t ticks_after = 0;  // wait:N tokens after the last key
};

// The longest wait a script may ask for, about six days of ticks: longer
// ones are refused as mistakes.
inline constexpr std::uint32_t longest_wait = 10'000'000;

// Tokens separated by any white space. Gives the reason for the first token
// that is not a key, a quoted text or a wait (of at most longest_wait
// ticks, alone or with the waits next to it), and puts where that token
// starts in `error_at` when one is given.
Checked<KeyScript> parse_key_script(std::string_view script, std::size_t* error_at = nullptr);

}  // namespace folivex
