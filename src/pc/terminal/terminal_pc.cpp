#include "pc/terminal/terminal_pc.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "pc/host/host_programs.hpp"
#include "pc/terminal/command_question.hpp"
#include "base/code_page_437.hpp"
#include "pc/terminal/size_wait.hpp"
#include "pc/terminal/terminal_session.hpp"
#include "base/write_all.hpp"

namespace folivex {

namespace {

// Blinking text changes every four ticks: on and off about twice a second,
// as the PC's adapters blink it.
constexpr std::uint64_t blink_ticks = 4;

constexpr Window status_row{screen_rows - 1, 0, screen_rows - 1, screen_columns - 1};

// How long a program may go without a keyboard call before Esc and Ctrl+C
// stop it instead of waiting in the keyboard buffer.
constexpr std::uint64_t reader_stop_after_us = 1'000'000;

bool stops_a_program(KeyEvent key) {
    std::uint8_t character = key.word & 0xFF;
    return character == 0x1B || character == 0x03;
}

}  // namespace

std::uint8_t terminal_video_mode(bool usable, int rows, int columns, TerminalColours colours) {
    if (!usable || rows < screen_rows || columns < screen_columns)
        return refused_video_mode;
    return colours == TerminalColours::none ? 7 : 3;
}

TerminalPc::TerminalPc(TerminalConnection connection, std::uint8_t mode,
                       const TerminalCapabilities& caps, TerminalSize size, HostTime& time)
    : MachinePlatform(machine_),
      connection_(connection),
      time_(time),
      start_(time.monotonic()),
      caps_(caps),
      printers_(host_search_path()),
      normal_rendition_(caps.sgr0),
      clear_(caps.clear),
      size_(size),
      machine_(mode, {*this, *this, printers_, *this}),
      real_time_(*this, machine_.keyboard, machine_.model, time.since_local_midnight()) {
    if (mode == 3 || mode == 7) screen_.emplace(caps, mode == 7, size.rows, size.columns);
    machine_.programs.set_environment(host_environment(std::getenv("COMSPEC")));
    machine_.video.set_listener(this);
    machine_.console.set_listener(this);
}

// DOS services.

ProgramStart TerminalPc::run(const std::string& path, std::span<const std::uint8_t> command_tail) {
    // The terminal shows the cleared screen, the cursor at its top left,
    // before it is handed over.
    flush();
    if (screen_) send(screen_->leave());
    auto program = find_program(path, host_search_path());
    std::vector<std::string> arguments;
    if (program) arguments = interpreter_arguments(*program, command_line_of(command_tail));
    ProgramStart start = ProgramStart::not_started;
    if (program && !commands_trusted_ && !reader_agrees(arguments)) {
        start = ProgramStart::refused;
    } else {
        if (session_) session_->hand_back();
        if (program && run_program(*program, arguments)) start = ProgramStart::ran;
    }
    take_terminal_again();
    return start;
}

void TerminalPc::take_terminal_again() {
    if (session_) session_->take_again();
    // What the terminal shows now is the program's; what is printed next
    // goes where its output ended.
    if (screen_) {
        winsize size{};
        if (::ioctl(connection_.output, TIOCGWINSZ, &size) == 0) screen_->resize(size.ws_row, size.ws_col);
        else screen_->resize(screen_rows, screen_columns);
        program_output_shown_ = true;
        send(normal_rendition_);
    }
}

bool TerminalPc::reader_agrees(const std::vector<std::string>& arguments) {
    // A terminal that cannot ask refuses.
    if (!session_ || !screen_) return false;
    // What was typed before the question is the viewer's, not the answer.
    auto typed = [&] {
        pollfd fd{connection_.input, POLLIN, 0};
        return !hung_up_ && ::poll(&fd, 1, 0) > 0;
    };
    while (typed()) take_input(0);

    // On a row of its own, below what the program has written.
    std::string question = (machine_.model.cursor().column == 0 ? "\r" : "\r\n") + command_question(arguments, caps_);
    session_->hand_back_screen();
    send(question);
    std::optional<bool> answer;
    while (!answer && !hung_up_ && !output_lost_) {
        pollfd fds[2] = {{connection_.input, POLLIN, 0}, {connection_.signals, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            Signals signals = take_signals();
            if (signals.stop) {
                stopped_ = true;
                take_terminal_again();
                throw MachineStopped{};
            }
            // Stopped and continued: the question is asked again.
            if (signals.suspend) {
                session_->suspend();
                session_->hand_back_screen();
                send("\r\n" + question);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // The first byte is the answer; the rest of the key (or of what
            // was pasted) goes with it.
            std::uint8_t bytes[256];
            ssize_t n = ::read(connection_.input, bytes, sizeof bytes);
            if (n > 0) answer = bytes[0] == 'y' || bytes[0] == 'Y';
            else if (n == 0 || (errno != EINTR && errno != EAGAIN)) hung_up_ = true;
        }
    }
    bool yes = answer.value_or(false);
    send(yes ? "y\r\n" : "\r\n");
    return yes;
}

void TerminalPc::end_program_output() {
    if (!program_output_shown_) return;
    program_output_shown_ = false;
    shown_.reset();
}

BiosClock::Microseconds TerminalPc::now() const { return time_.monotonic() - start_; }

// Video: video memory is the truth, and the terminal catches up with it at
// the next keyboard or clock call.

TerminalPc::Picture TerminalPc::picture() const {
    Picture p;
    auto screen = machine_.model.screen();
    std::copy(screen.begin(), screen.end(), p.cells.begin());
    p.cursor = machine_.model.cursor();
    return p;
}

void TerminalPc::window_scrolled(const WindowScroll& s) {
    if (!screen_) return;
    int bottom = std::min<int>(s.window.bottom, screen_rows - 1);
    if (s.lines == 0 || s.window.top + s.lines > bottom) screen_->cleared(s.window);
    else screen_->scrolled(s.window, s.lines, s.up, s.fill_attribute);
}

void TerminalPc::printed(std::span<const std::uint8_t> text) {
    if (screen_ && !program_output_shown_) return;
    // No screen, or a program's output on it: the text goes out as a
    // teletype on the terminal would show it, its control characters acting.
    std::string out;
    for (std::uint8_t b : text) {
        if (b == 0x07 || b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0D) out += static_cast<char>(b);
        else out += glyph_utf8(b);
    }
    send(out);
}

void TerminalPc::power_off() {
    end_program_output();
    machine_.video.scroll_window_down(0, 0x17, status_row);
    machine_.video.set_cursor(23, 0);
}

void TerminalPc::finish() {
    end_program_output();
    flush();
    if (screen_) send(screen_->leave());
}

void TerminalPc::leave_a_fresh_line() {
    if (screen_) send("\r\n");
}

void TerminalPc::flush() {
    if (!screen_ || program_output_shown_ || too_small_) return;
    // The bell the program rang (BIOS teletype 07h) sounds on the terminal.
    if (int bells = machine_.video.bells(); bells > bells_sent_) {
        send(std::string(static_cast<std::size_t>(bells - bells_sent_), '\a'));
        bells_sent_ = bells;
    }
    bool visible = real_time_.clock().count_at(now()) / blink_ticks % 2 == 0;
    Picture now_showing = picture();
    if (shown_ && *shown_ == now_showing && (!screen_->blinking() || visible == blink_shown_)) return;
    send(screen_->update(machine_.model.screen(), now_showing.cursor, visible));
    blink_shown_ = visible;
    shown_ = now_showing;
}

void TerminalPc::send(const std::string& bytes) {
    // A terminal that takes nothing more is gone: the machine stops at its
    // next wait.
    if (!output_lost_ && write_all(connection_.output, bytes) < bytes.size()) output_lost_ = true;
}

// Keyboard and clock.

void TerminalPc::keys_arrived(const std::vector<KeyEvent>& keys) {
    if (!in_keyboard_call_ && std::any_of(keys.begin(), keys.end(), stops_a_program)) stop_key_unread_ = true;
    real_time_.typed(keys);
}

TerminalPc::KeyboardCall::KeyboardCall(TerminalPc& pc) : pc_(pc) { pc.in_keyboard_call_ = true; }

TerminalPc::KeyboardCall::~KeyboardCall() {
    pc_.in_keyboard_call_ = false;
    pc_.stop_key_unread_ = false;
    pc_.last_keyboard_call_ = pc_.now();
}

void TerminalPc::while_busy(KeyboardService&) { take_input(0); }

void TerminalPc::take_input(int timeout_ms) {
    pollfd fds[2] = {{hung_up_ ? -1 : connection_.input, POLLIN, 0}, {connection_.signals, POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) < 0 && errno != EINTR) stopped_ = true;

    bool resize = false;
    bool suspended = false;
    if (fds[1].revents & POLLIN) {
        Signals signals = take_signals();
        if (signals.stop) stopped_ = true;
        resize = signals.resize;
        suspended = signals.suspend;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        std::uint8_t bytes[4096];
        ssize_t n = ::read(connection_.input, bytes, sizeof bytes);
        if (n > 0) {
            // The terminal's suspend character (Ctrl+Z) stops the viewer as
            // SIGTSTP does, as in other full-screen programs.
            std::size_t length = static_cast<std::size_t>(n);
            if (session_) length = session_->take_out_suspend_characters(bytes, length, suspended);
            keys_arrived(decoder_.feed({bytes, length}, now() / 1000));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            hung_up_ = true;
        }
    }
    keys_arrived(decoder_.time_passed(now() / 1000));
    if (suspended && !stopped_) {
        suspend();
        resize = true;
    }
    if (resize && screen_) resized();
    // Esc or Ctrl+C that a program has left unread for a second stops it.
    if (stop_key_unread_ && !in_keyboard_call_ && now() - last_keyboard_call_ >= reader_stop_after_us)
        stopped_ = stopped_by_reader_ = true;
    // A signal or a lost screen stops the machine at once; a terminal that
    // has hung up, once the keys it sent before are read.
    bool keys_left = !machine_.keyboard.empty() || real_time_.keys_kept() || decoder_.deadline();
    if (stopped_ || output_lost_ || (hung_up_ && !keys_left)) throw MachineStopped{};
}

TerminalPc::Signals TerminalPc::take_signals() {
    Signals signals;
    char bytes[64];
    ssize_t n = ::read(connection_.signals, bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] == stop_signal_byte) signals.stop = true;
        if (bytes[i] == resize_signal_byte || bytes[i] == continue_signal_byte) signals.resize = true;
        if (bytes[i] == suspend_signal_byte) signals.suspend = true;
    }
    return signals;
}

void TerminalPc::suspend() {
    // The terminal goes back as the shell had it, the process stops, and
    // once continued the whole screen is drawn again (at whatever size the
    // terminal has by then).
    flush();
    if (screen_) send(screen_->leave());
    if (session_) session_->suspend();
}

void TerminalPc::resized() {
    winsize size{};
    if (::ioctl(connection_.output, TIOCGWINSZ, &size) != 0) return;
    size_ = {size.ws_row, size.ws_col};
    screen_->resize(size.ws_row, size.ws_col);
    shown_.reset();
    // Too small for the screen: the notice the start-up gives, until the
    // terminal is large enough again.
    too_small_ = size_.rows < screen_rows || size_.columns < screen_columns;
    if (too_small_) send(screen_->leave() + clear_ + size_message(size_));
}

void TerminalPc::wait(std::optional<Microseconds> until) {
    flush();
    auto sooner = [&](Microseconds t) {
        if (!until || t < *until) until = t;
    };
    if (auto deadline = decoder_.deadline()) sooner(*deadline * 1000);
    if (screen_ && screen_->blinking()) sooner(real_time_.clock().next_multiple_after(now(), blink_ticks));
    int timeout_ms = -1;
    if (until) {
        Microseconds t = now();
        Microseconds left = *until > t ? *until - t : 0;
        timeout_ms = static_cast<int>(std::min<Microseconds>((left + 999) / 1000, 1'000'000));
    }
    take_input(timeout_ms);
}

void TerminalPc::before_read(KeyboardService&) {
    KeyboardCall call(*this);
    real_time_.before_read();
}

void TerminalPc::after_read(KeyboardService&) {
    real_time_.top_up();
    end_program_output();
}

void TerminalPc::before_poll(KeyboardService&, bool) {
    KeyboardCall call(*this);
    end_program_output();
    real_time_.before_poll();
}

void TerminalPc::settle_input() {
    // An Esc, or the start of a sequence, is settled before the answer: the
    // key was typed before the question.
    while (machine_.keyboard.empty() && decoder_.deadline()) wait(*decoder_.deadline() * 1000);
}

std::uint32_t TerminalPc::read_ticks(bool) {
    end_program_output();
    return real_time_.read_ticks();
}

}  // namespace folivex
