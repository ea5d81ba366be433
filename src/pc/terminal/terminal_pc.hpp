// The terminal back end: the virtual PC's video memory and keyboard joined
// to a real terminal. The viewer runs on the virtual PC as it does headless;
// whenever it waits for a key, polls the keyboard or reads the clock, the
// cells that changed go to the terminal, and what the terminal sent becomes
// keys in the BIOS keyboard buffer. The tick count follows the host's
// monotonic clock.
//
// Waiting sleeps on the terminal instead of spinning, without changing what
// the viewer sees: a key read sleeps until a key comes; a tick read that
// follows a tick read of the same count, with nothing written between,
// sleeps until the count changes; a keyboard poll that follows an empty poll
// in the same way sleeps until a key comes. Blinking cells blink while they
// are on screen, and a resized terminal is drawn again whole.
//
// A video mode other than 3 or 7 is one that the viewer refuses: nothing is
// shown, and what the viewer prints goes to the output as it is.
//
// DOS's services are the host's: files through DosFiles, the printers
// through the print spooler, an environment block that holds only the
// reader's COMSPEC, and programs run by the interpreter it names. While a
// program runs the terminal is handed back; its output stays on the screen,
// with what the viewer prints after it, until the next key is read, and the
// screen is drawn again whole after that.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "pc/host/host_printers.hpp"
#include "pc/terminal/terminal_capabilities.hpp"
#include "pc/terminal/terminal_clock.hpp"
#include "pc/terminal/terminal_keys.hpp"
#include "pc/terminal/terminal_screen.hpp"
#include "pc/headless/virtual_pc.hpp"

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

class TerminalPc : public VirtualPc {
public:
    TerminalPc(TerminalConnection, std::uint8_t mode, const TerminalCapabilities& = {},
               TerminalSize = {});

    // Sends what is still to be sent and leaves the terminal in its normal
    // rendition with the cursor shown where the BIOS cursor is.
    void finish();

    // The session that holds the terminal, handed back while a program runs.
    void set_session(TerminalSession* session) { session_ = session; }

    void set_cursor(std::uint8_t row, std::uint8_t column) override;
    void write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                              std::uint16_t count) override;
    void teletype(std::uint8_t character) override;
    void scroll_window_up(std::uint8_t lines, std::uint8_t fill_attribute, Window) override;
    void scroll_window_down(std::uint8_t lines, std::uint8_t fill_attribute, Window) override;
    void store_video_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) override;
    void print_string(std::span<const std::uint8_t> text) override;
    void end_program(std::uint8_t return_code) override;

    void execute(const std::string& path, std::span<const std::uint8_t> command_tail) override;

    KeyEvent read_key() override;
    std::optional<KeyEvent> key_waiting() override;
    std::uint32_t tick_count() override;

protected:
    bool print(int printer, std::span<const std::uint8_t> bytes) override;
    bool printer_reachable(int printer) const override;

private:
    using Microseconds = TerminalClock::Microseconds;

    // The last keyboard or clock call, for telling a polling loop.
    enum class Poll { other, no_key, tick };

    Microseconds now() const;
    void written();
    void scrolled(std::uint8_t lines, std::uint8_t fill_attribute, Window, bool up);
    bool repeats(Poll) const;
    void note(Poll);

    // Takes what the terminal and the signal pipe have sent, waiting up to
    // `timeout_ms` (-1: without end) for something to come.
    void take_input(int timeout_ms);
    // Sends the changes, then sleeps until `until` (nothing: without end),
    // an escape-sequence deadline or the next blink, or until input comes.
    void wait(std::optional<Microseconds> until);
    void flush();
    void send(const std::string& bytes);
    void keys_arrived(const std::vector<KeyEvent>&);
    // Moves typed-ahead keys into the BIOS buffer while it has room.
    void top_up();
    // The program's output is on the terminal: nothing is drawn until the
    // next key is read, and then everything.
    void end_program_output();

    TerminalConnection connection_;
    std::optional<TerminalScreen> screen_;
    TerminalKeyDecoder decoder_;
    TerminalClock clock_;
    Microseconds start_;

    TerminalSession* session_ = nullptr;
    HostPrinters printers_;
    bool program_output_shown_ = false;
    std::string normal_rendition_;

    std::deque<KeyEvent> typed_ahead_;  // keys the BIOS buffer has no room for yet
    bool dirty_ = true;
    bool blink_shown_ = true;
    bool output_lost_ = false;
    bool stopped_ = false;
    bool hung_up_ = false;

    std::uint64_t writes_ = 0;
    Poll last_poll_ = Poll::other;
    std::uint64_t writes_at_last_poll_ = 0;
    std::uint32_t last_tick_ = 0;
};

}  // namespace folivex
