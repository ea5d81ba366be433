/*
 * Reads '~' escapes out of a text without drawing anything. scan_markup cuts the text into lines
 * and hands each '~' it meets to read_markup, which decides how many bytes the escape takes and
 * describes it, with command_meaning supplying the words for the '~/' commands. The byte count
 * drives the scan: it moves on by exactly that many, so a '~' inside a command's text starts no
 * escape of its own. No state is kept between calls.
 */
#include "document/markup_scan.hpp"

#include <algorithm>

#include "viewer/core/markup_rules.hpp"

namespace folivex {

namespace {

// What a command letter does; nothing for one that names no command.
std::string command_meaning(std::uint8_t letter, bool& acting) {
    // The first switch returns while acting is still false and the second is reached with it true,
    // so moving a letter between them changes how its escape is reported. An unknown letter ends
    // with acting false and an empty string, which read_markup takes as no command.
    acting = false;
    if (letter >= '0' && letter <= '9') return std::string("jumps to label ") + static_cast<char>(letter);
    switch (letter) {
    case 'U': return "scrolls back one line and draws the screen again";
    case 'D': return "scrolls forward one line and draws the screen again";
    case 'T': return "goes to the top at once";
    case 'Z': return "goes to the top once the screen is drawn";
    case 'S': return "starts scrolling forward by itself";
    case 'B': return "starts scrolling back by itself";
    case 'N': return "shows the text after it again";
    case 'R': return "unlocks the keys";
    case 'F': return "sets the status row's help text";
    case 'H': return "sets the title";
    case '{': return "searches for the text in its braces";
    default: break;
    }
    acting = true;
    switch (letter) {
    case 'Q': return "quits the viewer";
    case 'O': return "hides the text after it";
    case 'X': return "runs a command";
    case 'W': return "waits for a key, and Esc quits";
    case 'P': return "locks the keys";
    default: break;
    }
    acting = false;
    return "";
}

std::string shown(std::uint8_t byte) {
    if (byte == '\r') return "the line's end";
    return std::string("\"") + static_cast<char>(byte) + "\"";
}

}  // namespace

// The caller must pass the index of a '~', which is not checked here. Every result takes at least
// one byte, and scan_markup relies on that to move forward.
MarkupEscape read_markup(std::span<const std::uint8_t> line, std::size_t i) {
    std::size_t n = line.size();
    if (i + 1 >= n) return {};  // a '~' before the line end shows
    std::uint8_t next = line[i + 1];
    if (next == '~') return {2, 1, "shows one ~"};
    if (next == '{') return {2, 1, "shows {"};
    if (next == '#') {
        if (i + 2 >= n) return {n - i, 0, "is a label cut off by the line's end: it does nothing", true};
        return {3, 0, "marks label " + shown(line[i + 2])};
    }
    // A colour needs two hex digits: ~1F takes 3 bytes and draws nothing, while ~1x takes 2 and
    // draws the 1, leaving the x as ordinary text.
    if (is_hex_digit(next)) {
        if (i + 2 < n && is_hex_digit(line[i + 2]))
            return {3, 0, std::string("sets the colour ") + static_cast<char>(next) + static_cast<char>(line[i + 2])};
        return {2, 1, "shows only its digit: a ~ before a lone digit is dropped", true};
    }
    if (next != '/') return {};  // the '~' shows; the next byte is read as usual
    if (i + 2 >= n) return {n - i, 0, "is a command cut off by the line's end: it does nothing", true};
    std::uint8_t letter = line[i + 2];
    bool acting = false;
    std::string meaning = command_meaning(letter, acting);
    if (meaning.empty()) return {3, 0, "names no command: it does nothing, and hides itself", true};
    MarkupEscape escape{3, 0, meaning, false, acting};
    bool takes_text = letter == 'F' || letter == 'H' || letter == 'X' || letter == '{';
    if (!takes_text) return escape;
    // For ~/F{help} at i = 0, end starts at 3, passes the brace to 4, finds the } at 8 and becomes
    // 9, the bytes taken. In ~/{abc} the letter is itself the brace, so the search for } begins at
    // 3.
    std::size_t end = i + 3;
    bool braced = letter == '{';
    if (!braced && end < n) {
        braced = line[end] == '{';
        ++end;  // F, H and X take the next byte, brace or not
    }
    if (!braced) {
        // ~/Xab takes 4 bytes: the a is dropped and the b stays ordinary text. If end is still i +
        // 3, the line had no byte left to drop.
        escape.meaning += std::string(", but no { follows: ") +
                          (end > i + 3 ? "it drops " + shown(line[i + 3]) : std::string("it takes the line's end"));
        escape.unlikely = true;
    } else {
        while (end < n && line[end] != '}') ++end;
        if (end < n) {
            ++end;  // the closing brace
        } else {
            escape.meaning += ", but no } closes its text: it runs to the line's end";
            escape.unlikely = true;
        }
    }
    escape.bytes = end - i;
    return escape;
}

std::vector<MarkupEvent> scan_markup(std::span<const std::uint8_t> text) {
    std::vector<MarkupEvent> events;
    std::size_t line_number = 1;
    for (std::size_t start = 0; start < text.size(); ++line_number) {
        std::size_t end = static_cast<std::size_t>(std::find(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                             text.end(), '\n') - text.begin());
        // Taken before end may step back over the CR. For a last line without LF, end is
        // text.size(), so next lies past it and the loop stops.
        std::size_t next = end + 1;
        if (end > start && text[end - 1] == '\r') --end;
        auto line = text.subspan(start, end - start);
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] != '~') {
                ++i;
                continue;
            }
            MarkupEscape escape = read_markup(line, i);
            if (!escape.meaning.empty())
                events.push_back({line_number, i + 1,
                                  std::string(line.begin() + static_cast<std::ptrdiff_t>(i),
                                              line.begin() + static_cast<std::ptrdiff_t>(i + escape.bytes)),
                                  escape});
            i += escape.bytes;
        }
        start = next;
    }
    return events;
}

}  // namespace folivex
