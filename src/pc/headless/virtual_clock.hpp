// The headless machine's time: a clock that counts in fractions of a tick
// and moves only when the program looks at it. Every tick read and every
// keyboard call lets one fraction pass; a read that waits for a key moves
// it on to the moment the key is typed. A run is thus the same wherever and
// however fast it runs, on either engine.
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

    std::uint32_t read_ticks() override {
        advance();
        return ticks();
    }

private:
    std::uint64_t units_ = 0;
};

}  // namespace folivex
