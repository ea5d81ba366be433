/*
 * Checks the conversion between microseconds and timer ticks in both directions, then clocks
 * started at a given time of day. The static conversions carry the arithmetic, and a clock adds
 * its starting time to it. Times passed to a clock's methods count from its start, not from
 * midnight.
 */
#include <gtest/gtest.h>

#include "pc/live/bios_clock.hpp"

namespace folivex {
namespace {

using Us = BiosClock::Microseconds;

TEST(BiosClock, CountsTheTimersTicks) {
    struct Case {
        Us span;
        std::uint64_t ticks;
    } cases[] = {
        {0, 0},
        {54'925, 0},  // one tick is 54,925.4 microseconds
        {54'926, 1},
        {1'000'000, 18},
        {10'000'000, 182},
        {3'600'000'000, 65'543},
        {86'400'000'000, 1'573'042},
        {1'000 * 86'400'000'000ull, 1'573'042'675},  // a thousand days, no overflow
    };
    for (auto c : cases) EXPECT_EQ(BiosClock::ticks_in(c.span), c.ticks) << c.span;
}

TEST(BiosClock, TheSpanOfNTicksIsWhereTheCountReachesN) {
    // 1,193,182 ticks last exactly 65,536 seconds, so that span needs no rounding; the next value
    // does.
    for (std::uint64_t n : {1ull, 2ull, 17ull, 18ull, 1'193'182ull, 1'193'183ull, 65'536ull * 1000,
                            123'456'789'012ull}) {
        Us span = BiosClock::span_of_ticks(n);
        EXPECT_EQ(BiosClock::ticks_in(span), n) << n;
        // The span must round up: one tick gives 54,926, and 54,925 still counts 0.
        EXPECT_EQ(BiosClock::ticks_in(span - 1), n - 1) << n;
    }
}

TEST(BiosClock, StartsAtTheTicksSinceMidnightAndWrapsAtTheBiosDay) {
    BiosClock noon(12 * 3'600'000'000ull);
    EXPECT_EQ(noon.ticks_at(0), 786'521u);
    // The part tick at noon carries over: 786,521.3 plus 18.2 gives 786,539.
    EXPECT_EQ(noon.ticks_at(1'000'000), 786'539u);

    // Just before midnight the count runs up to 1800AFh and starts again.
    Us before_midnight = BiosClock::span_of_ticks(BiosClock::ticks_per_day - 1);
    BiosClock late(before_midnight);
    EXPECT_EQ(late.ticks_at(0), BiosClock::ticks_per_day - 1);
    Us next = late.next_tick_after(0);
    EXPECT_EQ(late.ticks_at(next), 0u);
    EXPECT_EQ(late.ticks_at(next - 1), BiosClock::ticks_per_day - 1);
}

TEST(BiosClock, GivesTheMomentTheCountNextChanges) {
    BiosClock clock(7'777'777);
    for (Us t : {0ull, 1ull, 54'000ull, 999'999ull, 5'000'000'000ull}) {
        Us next = clock.next_tick_after(t);
        EXPECT_GT(next, t);
        // Adding 1 is right only while no time here reaches the daily wrap.
        EXPECT_EQ(clock.ticks_at(next), clock.ticks_at(t) + 1) << t;
        EXPECT_EQ(clock.ticks_at(next - 1), clock.ticks_at(t)) << t;

        Us blink = clock.next_multiple_after(t, 4);
        EXPECT_EQ(clock.count_at(blink) % 4, 0u) << t;
        // No multiple of 4 may be skipped: from 141 the answer is 144, and 143 shares 141's
        // quotient, 35.
        EXPECT_EQ(clock.count_at(blink - 1) / 4, clock.count_at(t) / 4) << t;
    }
}

}  // namespace
}  // namespace folivex
