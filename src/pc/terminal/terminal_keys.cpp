#include "pc/terminal/terminal_keys.hpp"

#include <algorithm>

#include "base/code_page_437.hpp"
#include "pc/model/pc_keys.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t escape_byte = 0x1B;

using keys::Modifiers;

// Shift, Alt and Ctrl as a sequence reports them: xterm's parameter is 1 plus
// the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8 (taken as Alt).
std::optional<Modifiers> modifiers_of(unsigned parameter) {
    if (parameter <= 1) return Modifiers{};
    unsigned bits = parameter - 1;
    if (bits > 15) return std::nullopt;
    return Modifiers{(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// A key of the terminal before its modifiers are applied: a cursor key, one
// of F1 to F10, or a key that takes no modifier at all.
struct Key {
    enum class Group { cursor, function, plain } group;
    KeyEvent plain;
    int function_number = 0;
};

constexpr Key cursor(KeyEvent k) { return {Key::Group::cursor, k}; }
constexpr Key function(int n) { return {Key::Group::function, keys::function_key(n), n}; }
constexpr Key plain(KeyEvent k) { return {Key::Group::plain, k}; }

// The word the BIOS gives for the key with its modifiers; nothing where it
// gives none.
std::optional<KeyEvent> with_modifiers(Key key, Modifiers m) {
    switch (key.group) {
    case Key::Group::function: return keys::function_key_with(key.function_number, m);
    case Key::Group::cursor: return keys::cursor_key_with(key.plain, m);
    case Key::Group::plain:
        if (m.shift || m.alt || m.ctrl) return std::nullopt;
        return key.plain;
    }
    return std::nullopt;
}

// The keys that a letter ends: CSI A to D, H and F, P to S, and the same
// letters after SS3 (application cursor mode, and F1 to F4).
std::optional<Key> letter_key(std::uint8_t final_byte) {
    switch (final_byte) {
    case 'A': return cursor(keys::up);
    case 'B': return cursor(keys::down);
    case 'C': return cursor(keys::right);
    case 'D': return cursor(keys::left);
    case 'H': return cursor(keys::home);
    case 'F': return cursor(keys::end);
    case 'P': return function(1);
    case 'Q': return function(2);
    case 'R': return function(3);
    case 'S': return function(4);
    default: return std::nullopt;
    }
}

// The keys of CSI <code> ~. Codes 23 to 34 are F11 and up on xterm, but
// Shift+F1 to Shift+F10 on rxvt and the Linux console; a PC keyboard read
// through the BIOS has no F11 or F12, so they are taken as Shift+F1 to
// Shift+F10 and carry that Shift with them.
struct TildeKey {
    Key key;
    bool shifted = false;
};

std::optional<TildeKey> tilde_key(unsigned code) {
    switch (code) {
    case 1: return TildeKey{cursor(keys::home)};  // tmux, Linux console
    case 2: return TildeKey{cursor(keys::insert)};
    case 3: return TildeKey{cursor(keys::del)};
    case 4: return TildeKey{cursor(keys::end)};  // tmux, Linux console
    case 5: return TildeKey{cursor(keys::page_up)};
    case 6: return TildeKey{cursor(keys::page_down)};
    case 7: return TildeKey{cursor(keys::home)};  // rxvt
    case 8: return TildeKey{cursor(keys::end)};   // rxvt
    default: break;
    }
    // F1 to F10; the gaps at 16, 22, 27 and 30 are the terminals' own.
    constexpr unsigned function_codes[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
    constexpr unsigned shifted_codes[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int n = 1; n <= 10; ++n) {
        if (code == function_codes[n - 1]) return TildeKey{function(n)};
        if (code == shifted_codes[n - 1]) return TildeKey{function(n), true};
    }
    return std::nullopt;
}

// The keypad in application mode: SS3 p to y for 0 to 9, n for the point,
// M for Enter, j k m o for * + - /. The digits come as with Num Lock on.
std::optional<KeyEvent> keypad_key(std::uint8_t final_byte) {
    if (final_byte >= 'p' && final_byte <= 'y')
        return keys::keypad(static_cast<char>('0' + final_byte - 'p'));
    switch (final_byte) {
    case 'n': return keys::keypad('.');
    case 'M': return keys::enter;
    case 'j': return keys::keypad('*');
    case 'k': return keys::keypad('+');
    case 'm': return keys::keypad('-');
    case 'o': return keys::keypad('/');
    default: return std::nullopt;
    }
}

// rxvt's arrows: CSI a to d with Shift, SS3 a to d with Ctrl.
std::optional<KeyEvent> rxvt_arrow(std::uint8_t final_byte) {
    switch (final_byte) {
    case 'a': return keys::up;
    case 'b': return keys::down;
    case 'c': return keys::right;
    case 'd': return keys::left;
    default: return std::nullopt;
    }
}

}  // namespace

TerminalKeyDecoder::TerminalKeyDecoder(Milliseconds escape_delay) : escape_delay_(escape_delay) {}

std::vector<KeyEvent> TerminalKeyDecoder::feed(std::span<const std::uint8_t> bytes,
                                               Milliseconds now) {
    std::vector<KeyEvent> out;
    settle_if_due(now, out);
    if (!bytes.empty()) last_byte_time_ = now;
    for (auto byte : bytes) take(byte, out);
    return out;
}

std::vector<KeyEvent> TerminalKeyDecoder::time_passed(Milliseconds now) {
    std::vector<KeyEvent> out;
    settle_if_due(now, out);
    return out;
}

std::optional<TerminalKeyDecoder::Milliseconds> TerminalKeyDecoder::deadline() const {
    if (!waiting_for_sequence()) return std::nullopt;
    return last_byte_time_ + escape_delay_;
}

bool TerminalKeyDecoder::waiting_for_sequence() const {
    return state_ == State::escape || state_ == State::csi || state_ == State::linux_function ||
           state_ == State::ss3;
}

// A pending Esc is a lone Esc. ESC O alone is how Alt+Shift+O arrives, and the
// BIOS gives Alt+O with or without Shift. ESC [ alone would be Alt+[, which
// has no word for the BIOS keyboard service; it and every longer unfinished
// sequence are dropped.
void TerminalKeyDecoder::settle_if_due(Milliseconds now, std::vector<KeyEvent>& out) {
    if (!waiting_for_sequence() || now < last_byte_time_ + escape_delay_) return;
    if (state_ == State::escape) out.push_back(keys::esc);
    if (state_ == State::ss3 && parameter_count_ == 0 && !unknown_)
        out.push_back(*keys::alt_letter('O'));
    state_ = State::ground;
}

void TerminalKeyDecoder::start_sequence(State state) {
    state_ = state;
    parameters_ = {};
    parameter_count_ = 0;
    unknown_ = false;
}

void TerminalKeyDecoder::take(std::uint8_t byte, std::vector<KeyEvent>& out) {
    switch (state_) {
    case State::ground: take_ground(byte, out); return;
    case State::escape: take_escape(byte, out); return;
    case State::utf8: take_utf8(byte, out); return;
    case State::linux_function:
        if (byte < 0x40 || byte > 0x7E) break;  // not a final byte: the sequence is cut short
        state_ = State::ground;
        if (byte >= 'A' && byte <= 'E') out.push_back(keys::function_key(byte - 'A' + 1));
        return;
    case State::csi:
        if (byte == '[' && parameter_count_ == 0 && !unknown_) {
            state_ = State::linux_function;
            return;
        }
        if (take_parameter(byte)) return;
        // rxvt ends a modified key with '$', a byte that is otherwise an
        // intermediate; no other intermediate belongs to a key.
        if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) {
            state_ = State::ground;
            if (auto key = csi_key(byte)) out.push_back(*key);
            return;
        }
        if (byte >= 0x20 && byte <= 0x2F) {
            unknown_ = true;
            return;
        }
        break;
    case State::ss3:
        if (take_parameter(byte)) return;
        if (byte >= 0x40 && byte <= 0x7E) {
            state_ = State::ground;
            if (auto key = ss3_key(byte)) out.push_back(*key);
            return;
        }
        break;
    }
    // A byte that cannot go on with the sequence: the sequence is dropped and
    // the byte read afresh, so that a broken sequence never swallows a key.
    state_ = State::ground;
    take_ground(byte, out);
}

void TerminalKeyDecoder::take_ground(std::uint8_t byte, std::vector<KeyEvent>& out) {
    if (byte == escape_byte) {
        state_ = State::escape;
        return;
    }
    if (byte == 0x0D || byte == 0x0A) {
        out.push_back(keys::enter);
    } else if (byte == 0x09) {
        out.push_back(keys::tab);
    } else if (byte == 0x08 || byte == 0x7F) {
        out.push_back(keys::backspace);
    } else if (byte >= 0x01 && byte <= 0x1A) {
        out.push_back(*keys::ctrl_letter(static_cast<char>('A' + byte - 1)));
    } else if (byte >= 0x20 && byte < 0x7F) {
        out.push_back(*keys::typed(static_cast<char>(byte)));
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        // The lead byte of a multi-byte UTF-8 character. C0h, C1h and F5h
        // up can only start overlong or out-of-range forms.
        state_ = State::utf8;
        continuation_bytes_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        smallest_code_point_ = byte >= 0xF0 ? 0x10000 : byte >= 0xE0 ? 0x800 : 0x80;
        code_point_ = byte & (0x3F >> continuation_bytes_left_);
    }
    // 00h and 1Ch to 1Fh (Ctrl with Space, \, ], ^, _), stray UTF-8
    // continuation bytes and invalid lead bytes are dropped.
}

void TerminalKeyDecoder::take_escape(std::uint8_t byte, std::vector<KeyEvent>& out) {
    if (byte == '[') {
        start_sequence(State::csi);
    } else if (byte == 'O') {
        start_sequence(State::ss3);
    } else if (byte == escape_byte) {
        out.push_back(keys::esc);  // the first of two is a lone Esc; the second waits
    } else if (auto alt = keys::alt_letter(static_cast<char>(byte))) {
        out.push_back(*alt);
        state_ = State::ground;
    } else {
        // Alt with a digit, a sign or a control key: the BIOS keyboard service
        // has no word for these, and the two bytes go together.
        state_ = State::ground;
    }
}

bool TerminalKeyDecoder::take_parameter(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        if (parameter_count_ == 0) parameter_count_ = 1;
        if (parameter_count_ <= 2) {
            auto& p = parameters_[parameter_count_ - 1];
            p = std::min(p * 10 + (byte - '0'), 10000u);
        }
        return true;
    }
    if (byte == ';') {
        if (parameter_count_ == 0) parameter_count_ = 1;
        if (parameter_count_ < 3) ++parameter_count_;
        return true;
    }
    if (byte >= 0x3A && byte <= 0x3F) {  // ':' and the private markers < = > ?
        unknown_ = true;
        return true;
    }
    return false;
}

void TerminalKeyDecoder::take_utf8(std::uint8_t byte, std::vector<KeyEvent>& out) {
    if ((byte & 0xC0) != 0x80) {
        // The character is cut short: it is dropped, the byte read afresh.
        state_ = State::ground;
        take_ground(byte, out);
        return;
    }
    code_point_ = code_point_ << 6 | (byte & 0x3F);
    if (--continuation_bytes_left_ > 0) return;
    state_ = State::ground;
    bool valid = code_point_ >= smallest_code_point_ && code_point_ <= 0x10FFFF &&
                 !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
    if (!valid) return;
    // A character the code page has arrives as a character typed with Alt and
    // the keypad: its byte, with no scan code.
    if (auto b = code_page_437_byte(code_point_)) out.push_back(KeyEvent{0x00, *b});
}

std::optional<KeyEvent> TerminalKeyDecoder::csi_key(std::uint8_t final_byte) const {
    if (unknown_ || parameter_count_ > 2) return std::nullopt;
    unsigned first = parameters_[0], second = parameter_count_ == 2 ? parameters_[1] : 0;

    if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
        auto tilde = parameter_count_ >= 1 ? tilde_key(first) : std::nullopt;
        if (!tilde) return std::nullopt;
        Modifiers m;
        if (final_byte == '~') {
            // An explicit modifier on 23 to 34 comes from xterm, where those
            // codes are F11 and up.
            if (tilde->shifted && second > 1) return std::nullopt;
            auto given = modifiers_of(second);
            if (!given) return std::nullopt;
            m = *given;
        } else {
            if (parameter_count_ != 1) return std::nullopt;
            m.shift = final_byte != '^';
            m.ctrl = final_byte != '$';
        }
        m.shift = m.shift || tilde->shifted;
        return with_modifiers(tilde->key, m);
    }

    // The keys ended by a letter take no code of their own: no parameter, or
    // 1 with the modifier. Anything else (a cursor position report, say) is
    // no key.
    if (first > 1) return std::nullopt;
    auto m = modifiers_of(second);
    if (!m) return std::nullopt;
    if (auto key = letter_key(final_byte)) return with_modifiers(*key, *m);
    if (parameter_count_ != 0) return std::nullopt;
    if (final_byte == 'Z') return keys::shift_tab;
    return rxvt_arrow(final_byte);  // Shift leaves an arrow as it is
}

std::optional<KeyEvent> TerminalKeyDecoder::ss3_key(std::uint8_t final_byte) const {
    if (unknown_ || parameter_count_ > 2) return std::nullopt;
    // Older terminals put the modifier straight after SS3 (ESC O 2 P).
    unsigned modifier = parameters_[parameter_count_ == 2 ? 1 : 0];
    if (parameter_count_ == 2 && parameters_[0] > 1) return std::nullopt;
    auto m = modifiers_of(modifier);
    if (!m) return std::nullopt;
    if (auto key = letter_key(final_byte)) return with_modifiers(*key, *m);
    if (auto key = keypad_key(final_byte)) return with_modifiers(plain(*key), *m);
    if (parameter_count_ != 0) return std::nullopt;
    if (auto arrow = rxvt_arrow(final_byte)) {
        Modifiers ctrl;
        ctrl.ctrl = true;
        return with_modifiers(cursor(*arrow), ctrl);
    }
    return std::nullopt;
}

}  // namespace folivex
