#include "pc/live/bios_clock.hpp"

namespace folivex {

namespace {

constexpr std::uint64_t timer_hertz = 1'193'182;
// A tick is 65,536 timer counts: 65,536,000,000 / 1,193,182 microseconds.
constexpr std::uint64_t tick_numerator = 65'536'000'000;

}  // namespace

// Both conversions split at whole multiples so that no product overflows,
// however long the clock runs.
std::uint64_t BiosClock::ticks_in(Microseconds span) {
    return span / tick_numerator * timer_hertz + span % tick_numerator * timer_hertz / tick_numerator;
}

BiosClock::Microseconds BiosClock::span_of_ticks(std::uint64_t n) {
    std::uint64_t whole = n / timer_hertz, rest = n % timer_hertz;
    return whole * tick_numerator + (rest * tick_numerator + timer_hertz - 1) / timer_hertz;
}

std::uint32_t BiosClock::ticks_at(Microseconds since_start) const {
    return static_cast<std::uint32_t>(count_at(since_start) % ticks_per_day);
}

BiosClock::Microseconds BiosClock::next_tick_after(Microseconds since_start) const {
    return next_multiple_after(since_start, 1);
}

BiosClock::Microseconds BiosClock::next_multiple_after(Microseconds since_start,
                                                               std::uint64_t period) const {
    std::uint64_t next = (count_at(since_start) / period + 1) * period;
    return span_of_ticks(next) - since_midnight_;
}

}  // namespace folivex
