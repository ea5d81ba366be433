// The key feeder's file, made from the steps of a key script in the grammar
// of folivex play: the keys of every step, each with the ticks to wait
// before it, and a mark after every step but the last, so that the feeder
// writes the screen there; the last screen comes when the script is used
// up. key_feeder.asm describes the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/checked.hpp"

namespace folivex::dos {

// The file, or the reason it cannot be made: a step that does not parse, a
// key word the feeder keeps for itself (0000h, FFFFh), a wait past 65,535
// ticks. A step may hold waits only, or nothing: its screen then comes at
// the same key as the step's before, later or at once.
Checked<std::vector<std::uint8_t>> make_key_file(const std::vector<std::string>& steps);

// Steps 0 to n, as one script.
std::string script_through(const std::vector<std::string>& steps, std::size_t n);

}  // namespace folivex::dos
