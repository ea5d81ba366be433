// The headless machine's time: a clock that counts in fractions of a tick
// and moves only when the program looks at it. Every tick read and every
// keyboard call lets one fraction pass; a read that waits for a key moves
// it on to the moment the key is typed. A program that only waits costs
// little, however long it waits: a repeated tick read (one that follows
// another with only tick reads and empty keyboard polls between) moves the
// clock on to the next tick, and a repeated empty poll to the moment the
// next key is typed, neither past that moment (the horizon). A run is thus
// the same wherever and however fast it runs, on either engine.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pc/model/clock_service.hpp"

namespace folivex {

class VirtualClock : public TickSource {
public:
    static constexpr std::uint64_t units_per_tick = 1024;
    // The BIOS count goes back to 0 at midnight, after 1800B0h ticks.
    static constexpr std::uint64_t ticks_per_day = 0x1800B0;

    std::uint64_t now() const { return units_; }
    void advance() { ++units_; }
    void move_to(std::uint64_t units) { units_ = std::max(units_, units); }
    std::uint32_t ticks() const { return static_cast<std::uint32_t>(units_ / units_per_tick % ticks_per_day); }

    // When the next key is typed (or the script ends): time that only
    // waits goes no further than this in one step.
    void set_horizon(std::uint64_t units) { horizon_ = units; }
    std::uint64_t horizon() const { return horizon_; }

    std::uint32_t read_ticks(bool repeated) override {
        if (!repeated) {
            advance();
            return ticks();
        }
        std::uint64_t next_tick = (units_ / units_per_tick + 1) * units_per_tick;
        units_ = horizon_ > units_ ? std::min(next_tick, horizon_) : next_tick;
        return ticks();
    }

private:
    std::uint64_t units_ = 0;
    std::uint64_t horizon_ = 0;
};

}  // namespace folivex
