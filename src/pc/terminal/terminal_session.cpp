#include "pc/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/write_all.hpp"

namespace folivex {

namespace {

// What the signal handlers reach. There is one terminal per process.
int signal_write_end = -1;
volatile sig_atomic_t stop_signal_number = 0;

struct FatalRestore {
    int modes_fd = -1;
    termios modes{};
    int output_fd = -1;
    char bytes[256] = {};
    std::size_t length = 0;
};
FatalRestore fatal;

constexpr int stop_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void post(char byte) {
    int saved = errno;
    if (signal_write_end >= 0 && ::write(signal_write_end, &byte, 1) < 0) {
        // A full pipe already holds a byte that wakes the back end.
    }
    errno = saved;
}

void on_stop_signal(int signal_number) {
    stop_signal_number = signal_number;
    post(stop_signal_byte);
}
void on_resize_signal(int) { post(resize_signal_byte); }
void on_suspend_signal(int) { post(suspend_signal_byte); }
void on_continue_signal(int) { post(continue_signal_byte); }

// Only async-signal-safe calls: the modes go back, the terminal's own modes
// are ended, and the signal is raised again to end the program as it would
// have.
void on_fatal_signal(int signal_number) {
    if (fatal.modes_fd >= 0) ::tcsetattr(fatal.modes_fd, TCSADRAIN, &fatal.modes);
    if (fatal.output_fd >= 0) write_all(fatal.output_fd, std::string_view(fatal.bytes, fatal.length));
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

TerminalSession::TerminalSession(int input, int output, const TerminalCapabilities& caps,
                                 int rows) {
    try {
        catch_signals();
        enter_raw_mode(input);
        send_modes(output, caps, rows);
    } catch (...) {
        restore();
        throw;
    }
}

TerminalSession::~TerminalSession() { restore(); }

void TerminalSession::restore() {
    while (!undo_.empty()) {
        auto undo = std::move(undo_.back());
        undo_.pop_back();
        undo();
    }
}

void TerminalSession::hand_back() {
    if (held_ == Held::nothing) return;
    if (held_ == Held::everything && output_ >= 0) write_all(output_, leave_modes_);
    held_ = Held::nothing;
    if (have_modes_) ::tcsetattr(input_, TCSADRAIN, &saved_modes_);
}

void TerminalSession::hand_back_screen() {
    if (held_ != Held::everything) return;
    held_ = Held::keys;
    if (output_ >= 0) write_all(output_, leave_modes_);
    if (have_modes_) ::tcsetattr(input_, TCSADRAIN, &asking_modes_);
}

void TerminalSession::take_again() {
    if (held_ == Held::everything) return;
    held_ = Held::everything;
    if (have_modes_) ::tcsetattr(input_, TCSADRAIN, &raw_modes_);
    if (output_ >= 0) write_all(output_, enter_modes_);
}

void TerminalSession::suspend() {
    hand_back();
    // Stopped as the signal would have stopped it, then its handler again.
    struct sigaction stop {}, ours{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
    take_again();
}

std::size_t TerminalSession::take_out_suspend_characters(std::uint8_t* bytes, std::size_t length,
                                                         bool& found) const {
    // Job control as the terminal had it: signals on, a suspend character set.
    if (!have_modes_ || !(saved_modes_.c_lflag & ISIG) || saved_modes_.c_cc[VSUSP] == _POSIX_VDISABLE) return length;
    std::uint8_t suspend = saved_modes_.c_cc[VSUSP];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == suspend) found = true;
        else bytes[kept++] = bytes[i];
    }
    return kept;
}

int TerminalSession::stop_signal() { return stop_signal_number; }

void TerminalSession::catch_signals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // signals then end the program
    signal_pipe_ = ends[0];
    signal_write_end = ends[1];
    push([this, ends] {
        signal_write_end = -1;
        ::close(ends[0]);
        ::close(ends[1]);
        signal_pipe_ = -1;
    });

    // A signal that the program was started with ignored (SIGHUP under
    // nohup, SIGINT in a background job) stays ignored.
    auto install = [this](int signal_number, void (*handler)(int)) {
        struct sigaction action {}, old{};
        if (::sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal_number, &action, &old) != 0) return;
        push([signal_number, old] { ::sigaction(signal_number, &old, nullptr); });
    };
    for (int s : stop_signals) install(s, on_stop_signal);
    install(SIGWINCH, on_resize_signal);
    install(SIGTSTP, on_suspend_signal);
    install(SIGCONT, on_continue_signal);
}

void TerminalSession::enter_raw_mode(int input) {
    termios saved{};
    if (::tcgetattr(input, &saved) != 0) return;

    fatal.modes = saved;
    fatal.modes_fd = input;
    for (int s : fatal_signals) {
        struct sigaction action {}, old{};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        if (::sigaction(s, &action, &old) == 0)
            push([s, old] { ::sigaction(s, &old, nullptr); });
    }
    push([] { fatal.modes_fd = -1; });

    termios raw = saved;
    // Input: no break signal, no parity marks, all eight bits, CR and LF as
    // sent, no XON/XOFF flow control, so that Ctrl+S and Ctrl+Q are keys.
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // Output: bytes go out as written; a line feed is only a line feed.
    raw.c_oflag &= ~OPOST;
    // Local: no echo, no line editing, no Ctrl+V, and no signals from
    // Ctrl+C, Ctrl+\ and Ctrl+Z, which arrive as keys.
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read gives what has arrived and never waits: the back end waits
    // with poll.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(input, TCSADRAIN, &raw) != 0) return;
    push([input, saved] { ::tcsetattr(input, TCSADRAIN, &saved); });
    // For a question: the output as it was found, the keys as in raw mode.
    termios asking = saved;
    asking.c_iflag &= ~(INLCR | IGNCR | ICRNL | IXON);
    asking.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    asking.c_cc[VMIN] = 0;
    asking.c_cc[VTIME] = 0;
    input_ = input;
    saved_modes_ = saved;
    raw_modes_ = raw;
    asking_modes_ = asking;
    have_modes_ = true;
    push([this] { have_modes_ = false; });
}

void TerminalSession::send_modes(int output, const TerminalCapabilities& caps, int rows) {
    std::string enter = caps.smkx, leave = caps.rmkx;
    if (caps.margins_turned_off()) {
        enter += caps.rmam;
        leave += caps.smam;
    }
    // A fatal signal also ends the rendition, gives the scroll region back
    // the whole screen and shows the cursor.
    std::string on_fatal = caps.sgr0 + with_parameters(caps.csr, 0, rows - 1) + caps.cnorm + leave;
    fatal.length = std::min(on_fatal.size(), sizeof fatal.bytes);
    std::memcpy(fatal.bytes, on_fatal.data(), fatal.length);
    fatal.output_fd = output;
    push([] { fatal.output_fd = -1; });

    write_all(output, enter);
    push([output, leave] { write_all(output, leave); });
    output_ = output;
    enter_modes_ = enter;
    leave_modes_ = leave;
    push([this] { output_ = -1; });
}

}  // namespace folivex
