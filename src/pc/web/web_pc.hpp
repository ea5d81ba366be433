// The web back end: a machine in a web page. Its keys are the page's key
// events, its tick count follows the page's clock (performance.now()) at the
// PC timer's 18.2 Hz, its screen is the page's canvas, drawn from video
// memory whenever the program waits for a key, polls the keyboard or reads
// the clock. The files a program writes are offered as downloads under the
// names it gives, the printers LPT1 and LPT2 (and PRN) open the print
// dialog on what they are sent, and no program is ever started: the
// environment holds no COMSPEC, so a "~/X" clears the screen, prints its
// message and waits for a key without running anything.
//
// Waiting sleeps in the page instead of spinning, without changing what the
// program sees, as the terminal back end does: a key read sleeps until a key
// comes; a tick read that follows a tick read of the same count, with the
// screen unchanged between, sleeps until the count changes; a keyboard poll
// that follows an empty poll in the same way sleeps until a key comes. The
// sleeps end early for the blink of text; the page blinks the cursor itself.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/model/machine.hpp"
#include "pc/model/machine_platform.hpp"
#include "pc/live/real_time.hpp"
#include "pc/web/browser.hpp"
#include "pc/web/web_screen.hpp"
#include "picture/text_screen.hpp"

namespace folivex {

class WebPc : public MachinePlatform,
              private KeySource,
              private TickSource,
              private PrinterPort,
              private DownloadPort,
              private ProgramRunner,
              private RealTimeHost {
public:
    explicit WebPc(Browser&);

    const PcModel& model() const { return machine_.model; }
    std::optional<std::uint8_t> return_code() const { return machine_.programs.return_code(); }
    // The screen as the picture library takes it.
    picture::TextScreen text_screen() const;

    // Shows what is still to be shown: the program has ended.
    void finish() { flush(); }

private:
    using Microseconds = BiosClock::Microseconds;

    // KeySource, TickSource, PrinterPort, DownloadPort, ProgramRunner.
    void before_read(KeyboardService&) override;
    void before_poll(KeyboardService&, bool repeated) override;
    std::uint32_t read_ticks(bool repeated) override;
    bool reachable(int) const override { return true; }
    bool print(int printer, std::span<const std::uint8_t> bytes) override;
    bool download(const std::string& name, std::span<const std::uint8_t> bytes) override;
    // The page runs no program.
    ProgramStart run(const std::string&, std::span<const std::uint8_t>) override { return ProgramStart::refused; }

    // RealTimeHost: the keys typed on the page go to the BIOS buffer while
    // it has room; a wait ends at `until`, the next blink, or a key.
    Microseconds now() const override;
    void gather_input() override;
    void wait(std::optional<Microseconds> until) override;
    void flush() override;

    Browser& browser_;
    WebScreen screen_;
    std::optional<std::optional<CursorMark>> cursor_shown_;  // none before the first flush
    std::string text_shown_;                                 // the rows last given as text
    int bells_heard_ = 0;

    Machine machine_;
    RealTime real_time_;
};

}  // namespace folivex
