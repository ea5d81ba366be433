/*
 * Turns characters, letters with Ctrl or Alt, keypad characters and key-script names into pairs of
 * scan code and character. The printable table, indexed by the character less 20h, serves typed()
 * directly and the Ctrl and Alt letters through letter_scan_code(), so they agree on which key
 * carries a letter. named_key() sits on top: it takes a script name apart and leaves the key
 * itself to the same functions that other callers use. No state is kept between calls.
 */
#include "pc/model/pc_keys.hpp"

#include <array>
#include <string>
#include <utility>

namespace folivex::keys {

namespace {

// Scan codes of the printable characters 20h to 7Eh, US layout.
constexpr std::array<std::uint8_t, 95> printable_scan_codes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};
// An entry left out would shift those after it, and the array's fixed size would not show it,
// since missing entries are filled with zeros. These probes at both ends and in the middle do.
static_assert(printable_scan_codes['A' - 0x20] == 0x1E && printable_scan_codes['z' - 0x20] == 0x2C);
static_assert(printable_scan_codes['0' - 0x20] == 0x0B && printable_scan_codes['~' - 0x20] == 0x29);

// The command letters of the key map, either case, are the keys of this table.
constexpr bool command_letters_agree() {
    constexpr std::pair<char, std::uint8_t> letters[] = {
        {'C', scan::letter_c}, {'F', scan::letter_f}, {'N', scan::letter_n},
        {'S', scan::letter_s}, {'T', scan::letter_t}, {'U', scan::letter_u},
    };
    // Setting bit 20h makes a capital small: 'C' is 43h, and 43h | 20h is 63h, 'c'.
    auto of = [](int c) { return printable_scan_codes[static_cast<std::size_t>(c - 0x20)]; };
    for (auto [letter, code] : letters)
        if (of(letter) != code || of(letter | 0x20) != code) return false;
    return true;
}
static_assert(command_letters_agree());

// Stricter than scan_code_of(): digits and punctuation have scan codes too, but must not pass as
// letters for Ctrl or Alt.
std::optional<std::uint8_t> letter_scan_code(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 0x20);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    return scan_code_of(letter);
}

struct Named {
    std::string_view name;
    KeyEvent key;
};

constexpr Named named_keys[] = {
    {"Esc", esc},         {"Enter", enter}, {"Tab", tab},       {"Backspace", backspace},
    {"Space", space},     {"Up", up},       {"Down", down},     {"Left", left},
    {"Right", right},     {"Home", home},   {"End", end},       {"PgUp", page_up},
    {"PgDn", page_down},  {"Ins", insert},  {"Del", del},
};

// The number n of "F<n>" for n from 1 to 10.
std::optional<int> function_number(std::string_view name) {
    // At most two digits get through, so the number built below cannot exceed 99.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // The test for a leading zero keeps one spelling per key: "F01" would otherwise count as F1.
    // The range then drops "F11" to "F99".
    if (name[1] == '0' || n < 1 || n > 10) return std::nullopt;
    return n;
}

}  // namespace

// The cast comes first because char may be signed: a byte of 80h or more would be negative,
// whereas as unsigned it fails the upper bound and never indexes the table.
std::optional<std::uint8_t> scan_code_of(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return std::nullopt;
    return printable_scan_codes[u - 0x20];
}

std::optional<KeyEvent> typed(char c) {
    auto scan = scan_code_of(c);
    if (!scan) return std::nullopt;
    return KeyEvent{*scan, static_cast<std::uint8_t>(c)};
}

std::optional<KeyEvent> ctrl_letter(char letter) {
    auto scan = letter_scan_code(letter);
    if (!scan) return std::nullopt;
    // Comparing with 'a' alone is enough, as non-letters have already returned. For 's' this gives
    // 'S', and 53h - 41h + 1 is 13h, the control character.
    char upper = letter >= 'a' ? static_cast<char>(letter - 0x20) : letter;
    return KeyEvent{*scan, static_cast<std::uint8_t>(upper - 'A' + 1)};
}

std::optional<KeyEvent> alt_letter(char letter) {
    auto scan = letter_scan_code(letter);
    if (!scan) return std::nullopt;
    // Character 0 marks a key that types nothing, so a program must tell it by its scan code.
    return KeyEvent{*scan, 0x00};
}

std::optional<KeyEvent> keypad(char c) {
    // Keypad scan codes of 0 to 9, then '.'.
    constexpr std::uint8_t digits[] = {scan::insert, scan::end,      scan::down,  scan::page_down,
                                       scan::left,   scan::keypad_5, scan::right, scan::home,
                                       scan::up,     scan::page_up};
    // '7' gives the scan code of Home with character 37h, unlike the 7 of the top row, whose scan
    // code is 08h.
    if (c >= '0' && c <= '9') return KeyEvent{digits[c - '0'], static_cast<std::uint8_t>(c)};
    switch (c) {
    case '.': return KeyEvent{scan::del, '.'};
    case '*': return KeyEvent{0x37, '*'};
    case '+': return KeyEvent{0x4E, '+'};
    case '-': return KeyEvent{0x4A, '-'};
    case '/': return KeyEvent{0x35, '/'};
    default: return std::nullopt;
    }
}

// n is not checked here or in the functions called; the caller keeps it from 1 to 10.
KeyEvent function_key_with(int n, Modifiers m) {
    if (m.alt) return alt_function_key(n);
    if (m.ctrl) return ctrl_function_key(n);
    if (m.shift) return shift_function_key(n);
    return function_key(n);
}

// Alt is tested first, so Ctrl+Alt gives nothing either. Shift is not read at all, so
// Ctrl+Shift+Left is the same as Ctrl+Left.
std::optional<KeyEvent> cursor_key_with(KeyEvent plain, Modifiers m) {
    if (m.alt) return std::nullopt;
    if (!m.ctrl) return plain;
    constexpr std::pair<KeyEvent, KeyEvent> ctrl_keys[] = {
        {left, ctrl_left}, {right, ctrl_right},         {home, ctrl_home},
        {end, ctrl_end},   {page_up, ctrl_page_up},     {page_down, ctrl_page_down},
    };
    for (auto [key, with_ctrl] : ctrl_keys)
        if (key == plain) return with_ctrl;
    return std::nullopt;
}

// Names match exactly, case included. A prefix whose remainder does not fit falls through to the
// end, so "Shift+Tab" gives nothing.
std::optional<KeyEvent> named_key(std::string_view name) {
    for (const auto& n : named_keys)
        if (n.name == name) return n.key;
    if (auto n = function_number(name)) return function_key(*n);
    constexpr std::string_view shift = "Shift+", ctrl = "Ctrl+", alt = "Alt+", kp = "KP";
    if (name.starts_with(shift))
        if (auto n = function_number(name.substr(shift.size()))) return shift_function_key(*n);
    // The exact length allows one character after the prefix. Only capitals pass, though
    // ctrl_letter() takes either case: "Ctrl+S" is a name, "Ctrl+s" is not.
    if (name.size() == ctrl.size() + 1 && name.starts_with(ctrl)) {
        char l = name.back();
        if (l >= 'A' && l <= 'Z') return ctrl_letter(l);
    }
    if (name.size() == alt.size() + 1 && name.starts_with(alt)) {
        char l = name.back();
        if (l >= 'A' && l <= 'Z') return alt_letter(l);
    }
    if (name.size() == kp.size() + 1 && name.starts_with(kp)) return keypad(name.back());
    return std::nullopt;
}

}  // namespace folivex::keys
