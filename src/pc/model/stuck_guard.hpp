// The C++ engine's guard against a viewer that never stops: a run that writes
// a million cells without a keyboard call is switched off as stuck. (The
// 8086 engine counts instructions instead, and switches this one off.)
#pragma once

#include <cstdint>

#include "viewer/core/platform.hpp"

namespace folivex {

class StuckGuard {
public:
    static constexpr std::uint64_t default_cells = 1'000'000;

    // 0 switches the guard off.
    void set_limit(std::uint64_t cells) { limit_ = cells; }
    void cells_written(std::uint64_t n) {
        since_keyboard_ += n;
        if (limit_ && since_keyboard_ > limit_) throw MachineStopped{true};
    }
    void keyboard_called() { since_keyboard_ = 0; }

private:
    std::uint64_t limit_ = default_cells;
    std::uint64_t since_keyboard_ = 0;
};

}  // namespace folivex
