// The view state where the real-mode viewer keeps it: its variables at their
// fixed addresses in the program's segment.
#pragma once

#include <cstdint>
#include <span>

#include "viewer/core/view_state.hpp"

namespace folivex {

// `segment` holds the 64 KB of the program's segment, from offset 0.
ViewState view_state_in_image(std::span<const std::uint8_t> segment);

}  // namespace folivex
