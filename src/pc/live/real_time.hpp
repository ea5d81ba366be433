// The keyboard and the clock of a back end that runs in real time (the
// terminal, the web page). Waiting sleeps instead of spinning, without
// changing what the program sees: a key read sleeps until a key comes; a
// tick read that follows a tick read of the same count, with the screen
// unchanged between, sleeps until the count changes; a keyboard poll that
// follows an empty poll in the same way sleeps until a key comes. Keys
// typed while the BIOS buffer is full wait here until it has room.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "pc/live/bios_clock.hpp"
#include "pc/live/poll_watch.hpp"
#include "pc/model/keyboard_service.hpp"

namespace folivex {

// What the back end does for its keyboard and clock.
class RealTimeHost {
public:
    using Microseconds = BiosClock::Microseconds;

    // The time since the back end started.
    virtual Microseconds now() const = 0;
    // Takes what has come in (keys, signals) without waiting for more.
    virtual void gather_input() = 0;
    // Shows the changes.
    virtual void flush() = 0;
    // Shows the changes, then sleeps until `until` (nothing: until a key
    // comes), or until input comes or the screen's blink changes.
    virtual void wait(std::optional<Microseconds> until) = 0;
    // Before a poll is answered: waits for the keys the input has begun.
    virtual void settle_input() {}

protected:
    ~RealTimeHost() = default;
};

class RealTime {
public:
    using Microseconds = BiosClock::Microseconds;

    // `since_midnight`: the time of day when the back end started.
    RealTime(RealTimeHost&, KeyboardService&, const PcModel&, Microseconds since_midnight);

    const BiosClock& clock() const { return clock_; }

    // The program reads a key (INT 16h 00h), polls (01h) or reads the tick
    // count (INT 1Ah 00h).
    void before_read();
    void before_poll();
    std::uint32_t read_ticks();

    // Keys typed: into the BIOS buffer while it has room, the rest kept.
    void typed(std::span<const KeyEvent>);
    // Moves kept keys into the BIOS buffer while it has room.
    void top_up();
    bool keys_kept() const { return !typed_ahead_.empty(); }

private:
    RealTimeHost& host_;
    KeyboardService& keyboard_;
    BiosClock clock_;
    PollWatch polls_;
    std::deque<KeyEvent> typed_ahead_;
};

}  // namespace folivex
