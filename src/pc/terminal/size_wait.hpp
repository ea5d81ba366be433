// A terminal that is only too small for the 80 x 25 screen: the reader is
// told so on it, and the document starts as soon as the terminal is made
// large enough; Esc gives up (the viewer then refuses the video mode, as for
// output that is no terminal).
#pragma once

#include "pc/terminal/terminal_capabilities.hpp"
#include "pc/terminal/terminal_pc.hpp"
#include "pc/terminal/terminal_session.hpp"

namespace folivex {

enum class SizeWait {
    large_enough,  // the terminal is at least 80 x 25 now, and cleared
    given_up,      // the reader pressed Esc
    stopped,       // a signal ended the wait
};

// "folivex needs 80 x 25; this terminal is 80 x 24: make it larger, or
// press Esc", for a terminal of that size.
std::string size_message(TerminalSize);

// Shows the message on the terminal of the session and waits for a resize
// that makes it large enough (then `size` is the new size), for Esc, or for
// a signal that ends the reading. The session's job control holds meanwhile.
SizeWait wait_for_size(TerminalSession&, TerminalConnection, const TerminalCapabilities&, TerminalSize& size);

}  // namespace folivex
