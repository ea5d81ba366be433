// folivex view: the viewer in the terminal it runs in. The terminal's size
// and colours choose the video mode; a terminal that is too small, or output
// that is not a terminal, gets the viewer's own refusal. Whatever ends the
// reading (Esc, the document's quit, SIGTERM, SIGHUP, a hung-up terminal),
// the screen is left as the viewer's exit leaves it and the terminal as it
// was found. A document's commands run only when the reader has set COMSPEC,
// and its printers are those of the host's spooler.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "frame/command_loop.hpp"
#include "pc/terminal/terminal_pc.hpp"
#include "pc/terminal/terminal_session.hpp"

namespace folivex::cli {

namespace {

// The terminal the keys come from: standard input when it is one, else the
// process's controlling terminal.
struct Keyboard {
    int fd = -1;
    bool opened = false;

    Keyboard() {
        if (::isatty(STDIN_FILENO)) {
            fd = STDIN_FILENO;
        } else {
            fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
            opened = fd >= 0;
        }
    }
    ~Keyboard() {
        if (opened) ::close(fd);
    }
};

int view(const Arguments& args) {
    DocumentArgument document;
    ArgumentReader reader(args);
    while (const std::string* argument = reader.next()) {
        const std::string& a = *argument;
        if (document.take_option(a, reader)) {
            if (!document.error.empty()) return fail(document.error);
        } else if (auto error = document.take_path(a, "document")) {
            return fail(*error);
        }
    }
    auto package = document.open();
    if (!package) return fail(package.error);

    const int output = STDOUT_FILENO;
    Keyboard keyboard;
    std::optional<TerminalCapabilities> caps;
    winsize size{};
    bool usable = ::isatty(output) && keyboard.fd >= 0 &&
                  (caps = read_terminfo(std::getenv("TERM"), output)) &&
                  ::ioctl(output, TIOCGWINSZ, &size) == 0;
    std::uint8_t mode = terminal_video_mode(usable, size.ws_row, size.ws_col,
                                            caps ? caps->colours : TerminalColours::none);

    if (mode == refused_video_mode) {
        TerminalPc pc({keyboard.fd, output, -1}, mode);
        Viewer viewer(pc, *package.value);
        start_viewer(viewer);
        return pc.return_code().value_or(0);
    }

    bool stuck = false;
    std::string failure;
    TerminalSession session(keyboard.fd, output, *caps, size.ws_row);
    TerminalPc pc({keyboard.fd, output, session.signal_pipe()}, mode, *caps,
                  {size.ws_row, size.ws_col});
    pc.set_session(&session);
    Viewer viewer(pc, *package.value);
    try {
        start_viewer(viewer);
    } catch (const MachineStopped& stop) {
        // The machine was switched off under the viewer, which never runs
        // again: the back end leaves the screen as the exit would.
        stuck = stop.stuck;
        pc.power_off();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    pc.finish();
    session.restore();
    if (stuck) return fail("the document drew on and on without reading a key");
    if (!failure.empty()) return fail(failure);
    return pc.return_code().value_or(0);
}

const bool registered = register_subcommand(
    {"view", "view [DOCUMENT] [--title T] [--attribute HH]", view});

}  // namespace

}  // namespace folivex::cli
