/*
 * Reads the document's markup without drawing it, once for the print dialog and once for the bar
 * of keys. printed_text goes line by line through the line table, drops the markup and turns the
 * remaining bytes into UTF-8. labels_in_use scans the raw text instead, so labels inside hidden
 * text count as well.
 */
#include "pc/web/page_text.hpp"

#include "base/code_page_437.hpp"

namespace folivex {

namespace {

bool hex_digit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool line_end(std::uint8_t c) { return c == CR || c == LF; }

}  // namespace

std::string printed_text(const DocumentPackage& package) {
    const std::vector<std::uint8_t>& t = package.text;
    std::string out;
    // Kept outside the loop over lines, because hiding lasts until it is switched off, not until
    // the line ends.
    bool hidden = false;
    // Each line runs from its own table entry to the next one, so the last entry serves only as an
    // end. Adding to line rather than subtracting from size() keeps an empty table from wrapping
    // round.
    for (std::size_t line = 0; line + 1 < package.line_table.size(); ++line) {
        std::size_t at = package.line_table[line], end = package.line_table[line + 1];
        std::string shown;
        bool anything_shown = false;
        auto show = [&](std::uint8_t c) {
            anything_shown = true;
            if (!hidden) append_utf8(shown, code_page_437[c]);
        };
        // Reading past the line gives CR, so a tilde at the very end matches no markup and is
        // shown as a tilde.
        auto byte = [&](std::size_t i) -> std::uint8_t { return i < end ? t[i] : CR; };
        while (at < end && !line_end(t[at])) {
            std::uint8_t c = t[at++];
            if (c != '~') {
                show(c);
                continue;
            }
            std::uint8_t next = byte(at);
            if (next == '~' || next == '{') {
                show(next);
                ++at;
            } else if (next == '#') {
                at += 2;
            } else if (hex_digit(next)) {
                // Both digits are skipped only as a pair: "~1Fab" prints "ab". In "~1x" just the
                // tilde is dropped, and the loop goes on to show "1x".
                if (hex_digit(byte(at + 1))) at += 2;
            } else if (next == '/') {
                std::uint8_t command = byte(at + 1);
                at += 2;
                if (command == 'O') hidden = true;
                if (command == 'N') hidden = false;
                // "~/{" opens its text itself; "~/F", "~/H" and "~/X" take the
                // byte after them, and a text when that byte is a brace.
                bool text_follows = command == '{';
                // The test with byte() comes first because t[at++] has no bound of its own. In
                // "~/Fab" the "a" is taken and "b" is shown.
                if ((command == 'F' || command == 'H' || command == 'X') && !line_end(byte(at)))
                    text_follows = t[at++] == '{';
                if (text_follows) {
                    while (at < end && !line_end(t[at]) && t[at] != '}') ++at;
                    // A text without a closing brace ends with its line, and the line end is not
                    // consumed.
                    if (at < end && t[at] == '}') ++at;
                }
            } else {
                show('~');
            }
        }
        // A line that showed something, all of it hidden, is left out.
        if (anything_shown && shown.empty()) continue;
        // A line that showed nothing still gives its LF, even while text is hidden, so blank lines
        // keep their place.
        out += shown;
        out += '\n';
    }
    return out;
}

std::string labels_in_use(const DocumentPackage& package) {
    bool placed[10] = {};
    const std::vector<std::uint8_t>& t = package.text;
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
        if (t[i] == '~' && t[i + 1] == '~') {
            // Steps over the second tilde too, so that "~~#1", a tilde followed by "#1", places no
            // label.
            ++i;
        } else if (t[i] == '~' && t[i + 1] == '#' && t[i + 2] >= '0' && t[i + 2] <= '9') {
            placed[t[i + 2] - '0'] = true;
        }
    std::string labels;
    for (char c : std::string("1234567890"))
        if (placed[c - '0']) labels += c;
    return labels;
}

}  // namespace folivex
