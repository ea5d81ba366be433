// Terminal input as PC keys: the bytes a terminal sends for its keys, with the
// time they arrived, become the words the BIOS keyboard service gives. The
// decoder does no I/O and reads no clock; the terminal back end feeds it what
// it read and tells it when time has passed, so that a lone Esc can be told
// from the start of an escape sequence.
//
// Understood: the escape sequences of xterm (normal and application cursor and
// keypad modes, modifiers as a CSI parameter), tmux, the Linux console and
// rxvt (its $ ^ @ modifier suffixes); Alt+letter as Esc and the letter; the
// control bytes of Ctrl+letters, Tab, Enter and Backspace; printable ASCII;
// UTF-8 characters that code page 437 has. Everything else is dropped whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "viewer/core/platform.hpp"

namespace folivex {

class TerminalKeyDecoder {
public:
    // A point on a monotonic clock, or a span of it, in milliseconds.
    using Milliseconds = std::uint64_t;

    static constexpr Milliseconds default_escape_delay = 25;

    // An Esc, or an unfinished sequence, that is followed by no byte for
    // escape_delay is taken as complete.
    explicit TerminalKeyDecoder(Milliseconds escape_delay = default_escape_delay);

    // Bytes that arrived at `now`: gives the keys they complete, in order.
    // What was pending from earlier and has run past its deadline by `now`
    // is settled first.
    std::vector<KeyEvent> feed(std::span<const std::uint8_t> bytes, Milliseconds now);

    // No byte has come up to `now`: once the deadline has come, a pending Esc
    // is given as Esc (and ESC O as Alt+O, how Alt+Shift+O arrives), and an
    // unfinished sequence is dropped.
    std::vector<KeyEvent> time_passed(Milliseconds now);

    // The time at which time_passed should next be called, while an Esc or an
    // escape sequence waits for more bytes; nothing otherwise.
    std::optional<Milliseconds> deadline() const;

private:
    enum class State {
        ground,         // between keys
        escape,         // after ESC
        csi,            // after ESC [, reading parameters
        linux_function, // after ESC [ [ (the Linux console's F1 to F5)
        ss3,            // after ESC O
        utf8,           // inside a multi-byte UTF-8 character
    };

    void take(std::uint8_t byte, std::vector<KeyEvent>& out);
    void take_ground(std::uint8_t byte, std::vector<KeyEvent>& out);
    void take_escape(std::uint8_t byte, std::vector<KeyEvent>& out);
    // Parameter bytes of CSI and SS3; false when the byte is not one.
    bool take_parameter(std::uint8_t byte);
    void take_utf8(std::uint8_t byte, std::vector<KeyEvent>& out);
    void settle_if_due(Milliseconds now, std::vector<KeyEvent>& out);
    void start_sequence(State state);
    bool waiting_for_sequence() const;

    std::optional<KeyEvent> csi_key(std::uint8_t final_byte) const;
    std::optional<KeyEvent> ss3_key(std::uint8_t final_byte) const;

    Milliseconds escape_delay_;
    Milliseconds last_byte_time_ = 0;
    State state_ = State::ground;

    // The parameters of the sequence being read: the first two numbers
    // (0 where empty), how many there are, and whether anything was seen that
    // makes the sequence one this decoder drops.
    std::array<unsigned, 2> parameters_{};
    int parameter_count_ = 0;
    bool unknown_ = false;

    // The UTF-8 character being read.
    char32_t code_point_ = 0;
    char32_t smallest_code_point_ = 0;
    int continuation_bytes_left_ = 0;
};

}  // namespace folivex
