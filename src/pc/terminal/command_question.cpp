/*
 * Builds the question as one string of terminal bytes. The interpreter and the command line both
 * pass through visible_text, so their control characters are shown and not carried out.
 */
#include "pc/terminal/command_question.hpp"

#include <cstdint>

namespace folivex {

std::string visible_text(std::string_view text, std::string_view mark, std::string_view unmark) {
    std::string shown;
    for (char c : text) {
        // Where char is signed, bytes from 80h up would be negative and pass for control
        // characters.
        auto b = static_cast<std::uint8_t>(c);
        if (b >= 0x20 && b != 0x7F) {
            shown += c;
            continue;
        }
        shown += mark;
        shown += '^';
        // 1Bh becomes 5Bh, '['; 7Fh would leave ASCII, so it gets '?'.
        shown += b == 0x7F ? '?' : static_cast<char>(b + 0x40);
        shown += unmark;
    }
    return shown;
}

std::string command_question(const std::vector<std::string>& arguments, const TerminalCapabilities& caps) {
    const std::string& mark = !caps.rev.empty() ? caps.rev : !caps.smul.empty() ? caps.smul : caps.bold;
    const std::string unmark = mark.empty() ? "" : caps.sgr0;
    auto shown = [&](std::string_view text) { return visible_text(text, mark, unmark); };

    std::string interpreter;
    // For "sh", "-c", "ls" this gives "sh -c", leaving "ls" as the command line.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) interpreter += (i ? " " : "") + arguments[i];
    std::string line = arguments.empty() ? "" : arguments.back();
    const std::string row_end = caps.el + "\r\n";
    return "The document asks to run a command with " + shown(interpreter) + ":" + row_end + shown(line) + row_end +
           "Press y to run it, any other key not to: " + caps.el;
}

}  // namespace folivex
