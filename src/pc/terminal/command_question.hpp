// The question the terminal asks before a document's command runs: which
// interpreter runs it, the whole command line as the interpreter gets it,
// and what to press. The command line is shown as text: no byte of it acts
// on the terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal/terminal_capabilities.hpp"

namespace folivex {

// A text as it shows: each control character (00h to 1Fh, 7Fh) as its
// caret form (^M for CR, ^? for DEL) between `mark` and `unmark`, which the
// terminal shows in reverse video so that it does not pass for a '^' and a
// letter typed in the text; every other byte as it is.
std::string visible_text(std::string_view text, std::string_view mark, std::string_view unmark);

// The question's bytes, from the start of a row: the interpreter with its
// switches, the command line (`arguments` are the interpreter's own, its
// name first and the command line last), and the prompt, after which the
// cursor waits. Each row is erased to its end.
std::string command_question(const std::vector<std::string>& arguments, const TerminalCapabilities&);

}  // namespace folivex
