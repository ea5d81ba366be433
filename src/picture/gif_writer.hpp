// An animation of the screen as an animated GIF, written with giflib as the
// screens come: each frame is encoded and handed on as soon as the next
// screen shows how long it lasts, so that memory stays the same however
// long the animation runs.
//
// Each screen is held for its own time, converted from timer ticks to the
// GIF's hundredths of a second; a screen with blinking cells alternates
// between the blink's two phases as the card does, 16 frames of its 70 Hz
// display each. A picture that would be shown for less than 2 hundredths,
// the shortest delay that every GIF viewer honours (browsers show 0 and 1 as
// a tenth of a second), is never seen: its time goes to the picture after
// it. Every frame after the first stores only the rectangle that changed: as
// it is, or with the pixels that did not change in the frame's transparent
// colour (one that the changed pixels do not use), whichever is likely to be
// smaller. The GIF loops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "picture/cell_renderer.hpp"
#include "picture/text_screen.hpp"

namespace folivex::picture {

// A last screen with no time of its own (the key script ended on it) is
// held this long before the GIF starts over.
inline constexpr int final_hold_centiseconds = 200;
// The shortest time a picture of the GIF is shown.
inline constexpr int shortest_delay_centiseconds = 2;

class GifWriter {
public:
    // Where the file's bytes go, in order, as they are made.
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    GifWriter(const PictureOptions&, Sink);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // The next screen, shown for `ticks`. Throws std::runtime_error if
    // giflib fails.
    void add(const AnimationFrame&);
    // Writes what is left and the file's end; throws std::runtime_error if
    // giflib fails or no screen came.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The bytes of the GIF file of a whole animation.
std::vector<std::uint8_t> gif_bytes(const Animation&, const PictureOptions&);

}  // namespace folivex::picture
