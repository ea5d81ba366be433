/*
 * Translates key codes and modifier bits into BIOS key words, and decides which of them the page
 * may keep from the browser. web_key searches one table per kind of key, and the kind settles what
 * the modifiers do. web_key_table runs it for every listed code with all 32 modifier combinations,
 * then drops the words that viewer_takes turns down or browsers_own claims. A new key therefore
 * needs both a rule in web_key and its code in the list that web_key_table gathers.
 */
#include "pc/web/web_keys.hpp"

#include <algorithm>
#include <string>

#include "viewer/core/key_map.hpp"
#include "pc/model/pc_keys.hpp"

namespace folivex {

namespace {

// The keys that type a character, by code: the character alone and with
// Shift. Letters follow Caps Lock as well.
struct TypingKey {
    std::string_view code;
    char plain;
    char shifted;
};

constexpr TypingKey typing_keys[] = {
    {"Backquote", '`', '~'},    {"Digit1", '1', '!'},       {"Digit2", '2', '@'},
    {"Digit3", '3', '#'},       {"Digit4", '4', '$'},       {"Digit5", '5', '%'},
    {"Digit6", '6', '^'},       {"Digit7", '7', '&'},       {"Digit8", '8', '*'},
    {"Digit9", '9', '('},       {"Digit0", '0', ')'},       {"Minus", '-', '_'},
    {"Equal", '=', '+'},        {"BracketLeft", '[', '{'},  {"BracketRight", ']', '}'},
    {"Backslash", '\\', '|'},   {"Semicolon", ';', ':'},    {"Quote", '\'', '"'},
    {"Comma", ',', '<'},        {"Period", '.', '>'},       {"Slash", '/', '?'},
    {"Space", ' ', ' '},
};

// The order matters: web_key works out the letter from the index, so index 2 must be KeyC to give
// 'C'.
constexpr std::string_view letter_codes[] = {
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
    "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
    "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ",
};

struct NamedKey {
    std::string_view code;
    KeyEvent key;
};

// Keys whose word no modifier changes.
constexpr NamedKey plain_keys[] = {
    {"Escape", keys::esc}, {"Enter", keys::enter}, {"NumpadEnter", keys::enter},
    {"Backspace", keys::backspace},
};

// Unlike the plain keys, these may get another word with Shift, Alt or Ctrl, which cursor_key_with
// chooses.
constexpr NamedKey cursor_keys[] = {
    {"ArrowUp", keys::up},      {"ArrowDown", keys::down},        {"ArrowLeft", keys::left},
    {"ArrowRight", keys::right}, {"Home", keys::home},            {"End", keys::end},
    {"PageUp", keys::page_up},   {"PageDown", keys::page_down},   {"Insert", keys::insert},
    {"Delete", keys::del},
};

// The keypad: the character it types with Num Lock on, and the cursor key
// it is with Num Lock off (none for 5).
struct KeypadKey {
    std::string_view code;
    char typed;
    std::optional<KeyEvent> cursor;
};

const KeypadKey keypad_keys[] = {
    {"Numpad0", '0', keys::insert},   {"Numpad1", '1', keys::end},
    {"Numpad2", '2', keys::down},     {"Numpad3", '3', keys::page_down},
    {"Numpad4", '4', keys::left},     {"Numpad5", '5', std::nullopt},
    {"Numpad6", '6', keys::right},    {"Numpad7", '7', keys::home},
    {"Numpad8", '8', keys::up},       {"Numpad9", '9', keys::page_up},
    {"NumpadDecimal", '.', keys::del},
};

// Runs parallel to keypad_operators: both arrays need the same length and the same order.
constexpr std::string_view keypad_operator_codes[] = {
    "NumpadMultiply", "NumpadAdd", "NumpadSubtract", "NumpadDivide",
};
constexpr char keypad_operators[] = {'*', '+', '-', '/'};

// The number n of "F<n>" for n from 1 to 10.
std::optional<int> function_number(std::string_view code) {
    // Compares the whole code, so "F1" does not match "F10", and "F11" gives nothing.
    for (int n = 1; n <= 10; ++n)
        if (code == "F" + std::to_string(n)) return n;
    return std::nullopt;
}

// The fields are filled in the order shift, alt, ctrl, which is not the order of the bits, where
// ctrl comes before alt. Caps Lock and Num Lock are left out; web_key reads them from the bits
// itself.
keys::Modifiers modifiers_of(unsigned bits) {
    return {(bits & web_modifier::shift) != 0, (bits & web_modifier::alt) != 0,
            (bits & web_modifier::ctrl) != 0};
}

}  // namespace

// The first table that holds the code settles the answer, and a combination without a word returns
// nothing there instead of trying the later tables.
std::optional<KeyEvent> web_key(std::string_view code, unsigned bits) {
    keys::Modifiers m = modifiers_of(bits);
    // The locks do not count here, so Enter and Escape keep their words with Caps Lock or Num Lock
    // on.
    bool any = m.shift || m.alt || m.ctrl;
    for (std::size_t i = 0; i < std::size(letter_codes); ++i) {
        if (code != letter_codes[i]) continue;
        char upper = static_cast<char>('A' + i);
        if (m.alt && m.ctrl) return std::nullopt;  // AltGr, or Ctrl+Alt: no word
        if (m.alt) return keys::alt_letter(upper);
        if (m.ctrl) return keys::ctrl_letter(upper);
        // Shift and Caps Lock cancel each other: KeyC gives 'C' with either one and 'c' with both
        // or neither.
        bool capital = m.shift != ((bits & web_modifier::caps_lock) != 0);
        return keys::typed(capital ? upper : static_cast<char>(upper - 'A' + 'a'));
    }
    for (const auto& k : typing_keys) {
        if (code != k.code) continue;
        if (m.alt || m.ctrl) return std::nullopt;
        // Caps Lock has no say here: Digit1 with Caps Lock on is still '1', and only Shift makes
        // it '!'.
        return keys::typed(m.shift ? k.shifted : k.plain);
    }
    for (const auto& k : plain_keys)
        if (code == k.code) return any ? std::nullopt : std::optional(k.key);
    if (code == "Tab") {
        if (m.alt || m.ctrl) return std::nullopt;
        return m.shift ? keys::shift_tab : keys::tab;
    }
    for (const auto& k : cursor_keys)
        if (code == k.code) return keys::cursor_key_with(k.key, m);
    for (const auto& k : keypad_keys) {
        if (code != k.code) continue;
        // Shift turns Num Lock round for the keypad, as on a PC.
        bool digits = ((bits & web_modifier::num_lock) != 0) != m.shift;
        // With Num Lock on, Numpad7 types '7', and with Shift as well it becomes Home. With Num
        // Lock off the two change places.
        if (digits) return m.alt || m.ctrl ? std::nullopt : keys::keypad(k.typed);
        if (!k.cursor) return std::nullopt;
        // Shift is passed as false because it has already been used to turn Num Lock round. Num
        // Lock with Shift and Numpad7 must give plain Home, not a shifted one.
        return keys::cursor_key_with(*k.cursor, {false, m.alt, m.ctrl});
    }
    for (std::size_t i = 0; i < std::size(keypad_operator_codes); ++i)
        if (code == keypad_operator_codes[i]) return any ? std::nullopt : keys::keypad(keypad_operators[i]);
    if (auto n = function_number(code)) return keys::function_key_with(*n, m);
    return std::nullopt;
}

// Tests the scan code first, for keys known by their place, and then the character, for keys known
// by what they type. Matching either is enough.
bool viewer_takes(KeyEvent key) {
    constexpr std::uint8_t backspace = 0x08, enter = 0x0D, esc = 0x1B;
    // The range starts right after Esc (0x1B), so 0x1C to 0x1F count as typed too. A control
    // character such as 0x03 falls outside it and is taken only if its scan code is on the lists
    // above.
    constexpr std::uint8_t first_typed = 0x1C, last_typed = 0x7F;
    std::uint8_t code = key.scan_code(), character = key.character();
    if (std::find(command_scan_codes.begin(), command_scan_codes.end(), code) != command_scan_codes.end())
        return true;
    if ((code >= scan::f1 && code <= scan::f10) || code == scan::insert || code == scan::del) return true;
    return character == backspace || character == enter || character == esc ||
           (character >= first_typed && character <= last_typed);
}

bool browsers_own(std::string_view code, unsigned modifiers) {
    // Alt cancels the claim, while Shift and the locks do not matter: Ctrl+Shift+C is the
    // browser's as well.
    bool ctrl = (modifiers & web_modifier::ctrl) != 0, alt = (modifiers & web_modifier::alt) != 0;
    return ctrl && !alt && (code == "KeyA" || code == "KeyC" || code == "KeyF" || code == "KeyP");
}

std::vector<WebKeyRow> web_key_table() {
    // The views point at string literals, so the codes in the finished table stay valid after this
    // list is gone.
    std::vector<std::string_view> codes(std::begin(letter_codes), std::end(letter_codes));
    for (const auto& k : typing_keys) codes.push_back(k.code);
    for (const auto& k : plain_keys) codes.push_back(k.code);
    codes.push_back("Tab");
    for (const auto& k : cursor_keys) codes.push_back(k.code);
    for (const auto& k : keypad_keys) codes.push_back(k.code);
    for (auto code : keypad_operator_codes) codes.push_back(code);
    for (auto code : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}) codes.push_back(code);

    std::vector<WebKeyRow> table;
    for (auto code : codes) {
        // The words start at 0, so a combination that the loop skips already reads as the
        // browser's.
        WebKeyRow row{code, {}};
        // The bits serve as the index into the row, which ties the array's size to
        // web_modifier::combinations. For KeyC, entry 0 holds the word of 'c' and entry 2 (Ctrl)
        // stays 0, since browsers_own claims it.
        for (unsigned bits = 0; bits < web_modifier::combinations; ++bits) {
            auto key = web_key(code, bits);
            if (key && viewer_takes(*key) && !browsers_own(code, bits)) row.words[bits] = key->word;
        }
        table.push_back(row);
    }
    return table;
}

}  // namespace folivex
