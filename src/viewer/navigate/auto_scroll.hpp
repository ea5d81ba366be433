// Auto-scroll: the view moves by itself, one line at a time, forward or
// backward, paced on the BIOS tick count. Between steps the keyboard is
// polled: Ins and Del change the pace, Space pauses, and any other key ends
// the run and stays in the keyboard buffer for the command loop. A run also
// ends when a line it brings into view asks for a scroll the other way or for
// the top, or, going backward, when the view reaches line 0.
#pragma once

#include <cstdint>

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

enum class ScrollDirection : std::uint8_t { forward = 0, backward = 1 };

// The pace of a run: tick_mask keeps every bit of the tick count but the low
// log2(P) bits, P being the period between steps in ticks, 1 to 256.
inline constexpr std::uint16_t default_tick_mask = 0xFFF8;  // 8 ticks, at every start
inline constexpr std::uint16_t fastest_tick_mask = 0xFFFF;  // 1 tick
inline constexpr std::uint16_t slowest_tick_mask = 0xFF00;  // 256 ticks

// One run. Resumes the loop at the status update, or where an embedded command
// on a line that the run drew says.
Resume auto_scroll(Viewer&, ScrollDirection);

}  // namespace folivex
