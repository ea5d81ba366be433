// The terminal back end: a machine whose keys come from a real terminal,
// whose tick count follows the host's monotonic clock, whose printers are
// the host's print spooler and whose command interpreter is the host's
// program, with the terminal as a shadow copy of its video memory. Whenever
// the program waits for a key, polls the keyboard or reads the clock, video
// memory is compared with what the terminal shows and the cells that differ
// are sent; what the terminal sent becomes keys in the BIOS keyboard buffer.
// The C++ viewer reaches it as a platform; the 8086 engine runs on its
// machine, and its plain stores into video memory show the same way.
//
// Waiting sleeps on the terminal instead of spinning, without changing what
// the program sees: a key read sleeps until a key comes; a tick read that
// follows a tick read of the same count, with the screen unchanged between,
// sleeps until the count changes; a keyboard poll that follows an empty poll
// in the same way sleeps until a key comes. Blinking cells blink while they
// are on screen, a resized terminal is drawn again whole, and the bell that
// the program rings goes to the terminal as BEL.
//
// A program that works on without a keyboard call is looked at too, from
// the 8086 engine's own loop about every millisecond of its work: a signal
// then switches the machine off at once, and Esc or Ctrl+C that the
// program leaves unread a second after its last keyboard call stops it.
//
// A video mode other than 3 or 7 is one that the viewer refuses: nothing is
// shown, and what the program prints through DOS goes to the output as it is.
//
// DOS's services are the host's: files in the working directory, the
// printers through the print spooler, an environment block that holds only
// the reader's COMSPEC, and programs run by the interpreter it names. The
// reader sees each command line first, on the normal screen, and only y
// (or Y) runs it; any other key, or a terminal that cannot ask, refuses it,
// unless the reader trusts the document's commands. Keys typed before the
// question stay the viewer's. While a program runs the terminal is handed
// back; its output (or the question) stays on the screen, with what is
// printed after it, until the next key is read, and the screen is drawn
// again whole after that.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/host/host_printers.hpp"
#include "pc/host/host_time.hpp"
#include "pc/live/real_time.hpp"
#include "pc/model/machine.hpp"
#include "pc/model/machine_platform.hpp"
#include "pc/terminal/terminal_capabilities.hpp"
#include "pc/terminal/terminal_keys.hpp"
#include "pc/terminal/terminal_screen.hpp"

namespace folivex {

// The video mode a terminal gives: 3 for one of at least 80 x 25 cells with
// colours, 7 for one without; a mode the viewer refuses for one that is
// smaller, or that cannot be used at all (not a terminal, of an unknown
// type, with no way to read keys).
inline constexpr std::uint8_t refused_video_mode = 1;  // 40 x 25 text
std::uint8_t terminal_video_mode(bool usable, int rows, int columns, TerminalColours);

struct TerminalConnection {
    int input = -1;    // the keys
    int output = -1;   // the screen
    int signals = -1;  // the read end of a signal pipe (terminal_session), or -1
};

struct TerminalSize {
    int rows = 0;
    int columns = 0;
};

class TerminalSession;

// The roles the terminal plays for its machine.
class TerminalPc : public MachinePlatform,
                   private KeySource,
                   private TickSource,
                   private ProgramRunner,
                   private ScrollListener,
                   private ConsoleListener,
                   private RealTimeHost {
public:
    TerminalPc(TerminalConnection, std::uint8_t mode, const TerminalCapabilities& = {},
               TerminalSize = {}, HostTime& = host_time());

    // What the screen holds.
    std::array<std::uint8_t, screen_bytes> video_memory() const { return picture().cells; }
    std::uint8_t character_at(int row, int column) const { return machine_.model.character_at(row, column); }
    std::uint8_t attribute_at(int row, int column) const { return machine_.model.attribute_at(row, column); }
    CursorPosition cursor() const { return machine_.model.cursor(); }
    std::optional<std::uint8_t> return_code() const { return machine_.programs.return_code(); }
    const std::vector<DosPrograms::ProgramRun>& runs() const { return machine_.programs.runs(); }

    // The machine was switched off under the program (a signal, a closed
    // terminal): the screen is left as the viewer's exit leaves it, the
    // status row cleared and the cursor on row 23.
    void power_off();

    // Whether the reader stopped the program: Esc or Ctrl+C typed after its
    // last keyboard call, and the program a second past that call without
    // another (busy, or waiting on the clock).
    bool stopped_by_reader() const { return stopped_by_reader_; }

    // Sends what is still to be sent and leaves the terminal in its normal
    // rendition with the cursor shown where the BIOS cursor is.
    void finish();
    // Once finished: the cursor at the start of the line below the BIOS
    // cursor's (below the document, as the viewer's exit leaves it), so that
    // what the shell writes next starts on a fresh line.
    void leave_a_fresh_line();

    // The session that holds the terminal, handed back while a program runs.
    void set_session(TerminalSession* session) { session_ = session; }

    // Whether the document's commands run without a question.
    void set_commands_trusted(bool trusted) { commands_trusted_ = trusted; }

private:
    using Microseconds = BiosClock::Microseconds;

    // The screen and cursor at some moment.
    struct Picture {
        std::array<std::uint8_t, screen_bytes> cells{};
        CursorPosition cursor{};
        friend bool operator==(const Picture&, const Picture&) = default;
    };

    // KeySource, TickSource, ProgramRunner, ScrollListener, ConsoleListener.
    void before_read(KeyboardService&) override;
    void after_read(KeyboardService&) override;
    void before_poll(KeyboardService&, bool repeated) override;
    void while_busy(KeyboardService&) override;
    std::uint32_t read_ticks(bool repeated) override;
    ProgramStart run(const std::string& path, std::span<const std::uint8_t> command_tail) override;
    void window_scrolled(const WindowScroll&) override;
    void printed(std::span<const std::uint8_t> text) override;

    // RealTimeHost: input is what the terminal and the signal pipe send; a
    // poll waits for the end of an escape sequence begun.
    Microseconds now() const override;
    void gather_input() override { take_input(0); }
    void settle_input() override;
    void flush() override;
    // Sends the changes, then sleeps until `until` (nothing: without end),
    // an escape-sequence deadline or the next blink, or until input comes.
    void wait(std::optional<Microseconds> until) override;

    Picture picture() const;

    // Takes what the terminal and the signal pipe have sent, waiting up to
    // `timeout_ms` (-1: without end) for something to come.
    void take_input(int timeout_ms);
    // What the signal pipe holds.
    struct Signals {
        bool stop = false;
        bool resize = false;
        bool suspend = false;
    };
    Signals take_signals();
    // Whether the reader answers y to running the interpreter with these
    // arguments.
    bool reader_agrees(const std::vector<std::string>& arguments);
    void send(const std::string& bytes);
    void keys_arrived(const std::vector<KeyEvent>&);
    // Within a keyboard call, and for a second after it, Esc and Ctrl+C are
    // the program's keys.
    struct KeyboardCall {
        explicit KeyboardCall(TerminalPc&);
        ~KeyboardCall();
        TerminalPc& pc_;
    };
    // Takes the terminal back from a program, or from a question: what it
    // shows is not known, and is left as it is until the next key is read.
    void take_terminal_again();
    // The program's output is on the terminal: nothing is drawn until the
    // next key is read, and then everything.
    void end_program_output();
    // The terminal's size now: the document is drawn again when it is large
    // enough, else the notice that it is too small takes its place.
    void resized();
    // Stops the process as a shell's job control does, and draws the whole
    // screen again once it goes on.
    void suspend();

    TerminalConnection connection_;
    HostTime& time_;
    Microseconds start_;
    std::optional<TerminalScreen> screen_;
    TerminalKeyDecoder decoder_;

    TerminalSession* session_ = nullptr;
    TerminalCapabilities caps_;
    bool commands_trusted_ = false;
    HostPrinters printers_;
    bool program_output_shown_ = false;
    std::string normal_rendition_;
    std::string clear_;
    TerminalSize size_;
    bool too_small_ = false;  // the notice is shown in place of the document

    std::optional<Picture> shown_;      // what the terminal was last sent, if known
    bool blink_shown_ = true;
    int bells_sent_ = 0;
    bool output_lost_ = false;
    bool stopped_ = false;
    bool stopped_by_reader_ = false;
    bool hung_up_ = false;
    bool in_keyboard_call_ = false;
    bool stop_key_unread_ = false;  // Esc or Ctrl+C came since the last keyboard call
    Microseconds last_keyboard_call_ = 0;

    Machine machine_;
    RealTime real_time_;
};

}  // namespace folivex
