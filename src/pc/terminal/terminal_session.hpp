// Taking a terminal for the viewer and giving it back. Each step of the
// set-up pushes the step that undoes it; restore runs them last first, and
// runs when the session ends, however it ends. The steps: the signals that
// end a reading (SIGTERM, SIGHUP, SIGINT, SIGQUIT), a resize (SIGWINCH) and
// job control (SIGTSTP, SIGCONT) become bytes on a pipe that the back end
// waits on along with the terminal;
// fatal signals put the terminal's modes back before the program dies; the
// terminal goes into raw mode (no echo, no line editing, no flow control, no
// interrupt characters, no output processing); and its keypad is set to
// transmit, with automatic margins off where the last column would
// otherwise scroll the screen. While a program of the host runs, the
// terminal can be handed back in its normal modes and taken again after;
// for a question, the screen alone.
#pragma once

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/terminal/terminal_capabilities.hpp"

namespace folivex {

// What the signal pipe carries.
inline constexpr char stop_signal_byte = 'T';
inline constexpr char resize_signal_byte = 'W';
inline constexpr char suspend_signal_byte = 'Z';   // SIGTSTP: give the terminal back and stop
inline constexpr char continue_signal_byte = 'C';  // SIGCONT: take it again and repaint

class TerminalSession {
public:
    // `input` is the terminal the keys come from, `output` the one the screen
    // goes to; usually the same terminal, of `rows` rows.
    TerminalSession(int input, int output, const TerminalCapabilities&, int rows);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The read end of the signal pipe.
    int signal_pipe() const { return signal_pipe_; }

    // Gives the terminal back as it was; later calls do nothing.
    void restore();

    // Puts the terminal's modes and its keypad and margins back as they
    // were found, for another program; take_again sets them as the viewer
    // wants them again. The signals stay caught.
    void hand_back();
    void take_again();
    // Hands back the screen alone, for a question on the normal screen:
    // output, keypad and margins as they were found, while keys still come
    // one at a time, unechoed, and Ctrl+C, Ctrl+\ and Ctrl+Z are keys.
    // take_again ends it, as does hand_back, which hands back the keys too.
    void hand_back_screen();

    // Stops the process as SIGTSTP would have, with the terminal handed
    // back; returns when it is continued, the terminal taken again.
    void suspend();

    // Takes the terminal's suspend character (Ctrl+Z, unless the reader set
    // another or none) out of the bytes read, setting `found` when there
    // was one; gives the length left.
    std::size_t take_out_suspend_characters(std::uint8_t* bytes, std::size_t length, bool& found) const;

    // The signal that ended the reading (SIGTERM, SIGHUP, ...), or 0: the
    // program should end by it once the terminal is restored, so that its
    // caller sees the status a shell expects.
    static int stop_signal();

private:
    void push(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
    void catch_signals();
    void enter_raw_mode(int input);
    void send_modes(int output, const TerminalCapabilities&, int rows);

    std::vector<std::function<void()>> undo_;
    int signal_pipe_ = -1;

    // What hand_back and take_again use.
    int input_ = -1;
    int output_ = -1;
    bool have_modes_ = false;
    termios saved_modes_{};
    termios raw_modes_{};
    termios asking_modes_{};
    std::string enter_modes_;
    std::string leave_modes_;
    enum class Held { everything, keys, nothing };
    Held held_ = Held::everything;
};

}  // namespace folivex
