// The BIOS time of day on the host's monotonic clock: the count goes up by
// 1,193,182 / 65,536 ticks a second (the PC timer's input divided by its
// largest count), starts from the ticks since local midnight, and wraps at
// the BIOS's count for a whole day. The back ends that run in real time
// (the terminal, the web page) ask it both for the count and for the moment
// the count next changes, so that a wait for the next tick sleeps until then.
#pragma once

#include <cstdint>

namespace folivex {

class BiosClock {
public:
    using Microseconds = std::uint64_t;

    static constexpr std::uint32_t ticks_per_day = 0x1800B0;

    // Whole ticks in a span of time, and the shortest span that holds n.
    static std::uint64_t ticks_in(Microseconds span);
    static Microseconds span_of_ticks(std::uint64_t n);

    // `since_midnight` is the time of day at the clock's start; the times
    // the clock is then asked about count from that start.
    explicit BiosClock(Microseconds since_midnight = 0) : since_midnight_(since_midnight) {}

    // The BIOS count, which wraps at midnight.
    std::uint32_t ticks_at(Microseconds since_start) const;
    // The first time after `since_start` at which the count differs.
    Microseconds next_tick_after(Microseconds since_start) const;
    // The first time after `since_start` at which the count, never wrapped,
    // reaches a multiple of `period` ticks: for things that change every few
    // ticks, such as the blink of text.
    Microseconds next_multiple_after(Microseconds since_start, std::uint64_t period) const;
    std::uint64_t count_at(Microseconds since_start) const { return ticks_in(since_midnight_ + since_start); }

private:
    Microseconds since_midnight_;
};

}  // namespace folivex
