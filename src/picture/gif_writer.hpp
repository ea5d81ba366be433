// An animation of the screen as an animated GIF, written with giflib.
//
// Each screen is held for its own time, converted from timer ticks to the
// GIF's hundredths of a second; a screen with blinking cells alternates
// between the blink's two phases as the card does, 16 frames of its 70 Hz
// display each. Every frame after the first stores only the rectangle that
// changed: as it is, or with the pixels that did not change in the frame's
// transparent colour (one that the changed pixels do not use), whichever is
// likely to be smaller. The GIF loops.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/cell_renderer.hpp"
#include "picture/text_screen.hpp"

namespace folivex::picture {

// A last screen with no time of its own (the key script ended on it) is
// held this long before the GIF starts over.
inline constexpr int final_hold_centiseconds = 200;

// The bytes of the GIF file; throws std::runtime_error if giflib fails or
// the animation is empty.
std::vector<std::uint8_t> gif_bytes(const Animation&, const PictureOptions&);

}  // namespace folivex::picture
