// folivex view: the viewer in the terminal it runs in. The terminal's size
// and colours choose the video mode; a terminal that is too small is told
// so and may be made larger (Esc gives up, and the viewer's own refusal
// follows), and output that is not a terminal, or a terminal of no usable
// type, is told so on stderr with status 1 and nothing on the output. Whatever ends the reading (Esc, the
// document's quit, SIGTERM, SIGHUP, a hung-up terminal), the screen is left
// as the viewer's exit leaves it and the terminal as it was found; a signal
// then ends the program by itself. SIGTSTP and SIGCONT suspend and resume
// it as a full-screen program. A document's commands run only when the
// reader has set COMSPEC, and each only once the reader has seen it and
// pressed y, unless --run-commands says the document is trusted; its
// printers are those of the host's spooler. With --engine 8086 the
// executable's own code runs; a run the engine stops gives its line and
// exit status 3.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "pc/terminal/terminal_pc.hpp"
#include "pc/terminal/size_wait.hpp"
#include "pc/terminal/terminal_session.hpp"
#include "run/terminal_run.hpp"

namespace folivex::cli {

namespace {

constexpr int stopped_status = 3;
constexpr int no_terminal_status = 1;

// Why the document cannot be shown here, on stderr: status 1.
int cannot_show(const std::string& why) {
    note(why);
    return no_terminal_status;
}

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

// A signal ended the reading (or the terminal went away): once the
// terminal is as it was found, the program ends by that signal, as a shell
// expects.
int ended_by_signal(std::optional<TerminalSession>& session, NotesHeld& notes) {
    int signal_number = TerminalSession::stop_signal();
    session.reset();
    notes.release();
    if (signal_number == 0) return 0;
    std::fflush(nullptr);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    return 128 + signal_number;  // if the signal is blocked
}

int view(DocumentArgument& document, bool run_commands) {
    // A text piped in is the document (DocumentArgument takes it), and the
    // keys come from the terminal.
    if (auto checked = document.check(); !checked) return fail(checked.error);
    // The notes of a text (its encoding, replaced characters, markup that
    // acts) come once the terminal is given back: the screen would hide them.
    NotesHeld notes;
    std::optional<DocumentPackage> package;
    std::optional<ExecutableImage> image;
    if (document.engine == Engine::cpp) {
        auto opened = document.open();
        if (!opened) {
            notes.release();
            return fail(opened.error);
        }
        package = std::move(*opened.value);
    } else {
        auto made = document.executable();
        if (!made) {
            notes.release();
            return fail(made.error);
        }
        image = std::move(*made.value);
    }
    auto run = [&](TerminalPc& pc) {
        start_program(pc.machine(), document);
        return package ? run_in_terminal(pc, *package) : run_in_terminal(pc, *image);
    };

    const int output = STDOUT_FILENO;
    if (!::isatty(output)) return cannot_show("the standard output is not a terminal: view shows a document on one");
    Keyboard keyboard;
    if (keyboard.fd < 0) return cannot_show("there is no terminal to read the keys from");
    std::string why_no_terminal;
    std::optional<TerminalCapabilities> caps = read_terminfo(std::getenv("TERM"), output, &why_no_terminal);
    if (!caps) return cannot_show(why_no_terminal);
    winsize window{};
    if (::ioctl(output, TIOCGWINSZ, &window) != 0)
        return cannot_show(std::string("cannot read the terminal's size: ") + std::strerror(errno));
    TerminalSize size{window.ws_row, window.ws_col};
    bool usable = true;

    // A terminal that is only too small is told so, and may be made larger.
    std::optional<TerminalSession> session;
    session.emplace(keyboard.fd, output, *caps, size.rows);
    if (terminal_video_mode(true, size.rows, size.columns, caps->colours) == refused_video_mode) {
        switch (wait_for_size(*session, {keyboard.fd, output, session->signal_pipe()}, *caps, size)) {
        case SizeWait::large_enough: break;
        case SizeWait::given_up: usable = false; break;
        case SizeWait::stopped: return ended_by_signal(session, notes);
        }
    }
    std::uint8_t mode = terminal_video_mode(usable, size.rows, size.columns, caps->colours);

    TerminalRunEnd end;
    std::optional<std::uint8_t> return_code;
    if (mode == refused_video_mode) {
        session.reset();
        notes.release();
        TerminalPc pc({keyboard.fd, output, -1}, mode);
        pc.set_commands_trusted(run_commands);
        end = run(pc);
        return_code = pc.return_code();
    } else {
        TerminalPc pc({keyboard.fd, output, session->signal_pipe()}, mode, *caps, size);
        pc.set_session(&*session);
        pc.set_commands_trusted(run_commands);
        end = run(pc);
        pc.finish();
        pc.leave_a_fresh_line();
        if (TerminalSession::stop_signal()) return ended_by_signal(session, notes);
        session->restore();
        notes.release();
        return_code = pc.return_code();
    }
    switch (end.kind) {
    case TerminalRunEnd::Kind::stuck: return fail("the document drew on and on without reading a key");
    case TerminalRunEnd::Kind::failed: return fail(end.message);
    case TerminalRunEnd::Kind::stopped:
        std::fprintf(stderr, "folivex: stopped: %s\n", end.message.c_str());
        return stopped_status;
    default: return return_code.value_or(0);
    }
}

}  // namespace

Run define_view(CLI::App& app) {
    auto document = std::make_shared<DocumentArgument>();
    document->note_acting_markup = true;
    document->add_to(app, "DOCUMENT", true);
    auto run_commands = std::make_shared<bool>(false);
    app.add_flag("--run-commands", *run_commands,
                 "run the document's commands (under COMSPEC) without asking first: for a document you trust");
    return [document, run_commands] { return view(*document, *run_commands); };
}

}  // namespace folivex::cli
