// The '~' markup of a document's text as the line renderer reads it: one
// escape at a time (how many bytes it takes, how many columns it draws, and
// what it does), and every escape of a text with its line and column. Text
// import counts tab columns with it; the notes about markup and folivex
// check list its events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace folivex {

// One escape, read from its '~' as the renderer reads it from column 0.
// Text that belongs to a command (its letter, and for F, H, X and '{' the
// text up to '}' or the line's end) takes no column.
struct MarkupEscape {
    std::size_t bytes = 1;    // taken, the '~' included
    std::size_t columns = 1;  // drawn
    // What it does, in words; empty for a '~' that shows as it stands
    // (before a byte that starts no escape).
    std::string meaning;
    // Whether a writer likely did not mean it: it does nothing but hide
    // what it takes (a letter that names no command, the '~' dropped before
    // a lone digit, a label or command cut off by the line's end, a text
    // command without its braces).
    bool unlikely = false;
    // Whether it quits, hides the text after it, waits, locks the keys or
    // runs a command (what a reader of a plain text would not expect).
    bool acting = false;
};

// The escape whose '~' stands at `i` in `line` (the line's bytes without
// its CR LF).
MarkupEscape read_markup(std::span<const std::uint8_t> line, std::size_t i);

struct MarkupEvent {
    std::size_t line;    // from 1
    std::size_t column;  // of the '~' in the line's bytes, from 1
    std::string text;    // the escape's bytes as they stand (code page 437)
    MarkupEscape escape;
};

// Every escape of a text whose lines end in CR LF (or LF), in order, '~'
// that shows as it stands left out.
std::vector<MarkupEvent> scan_markup(std::span<const std::uint8_t> text);

}  // namespace folivex
