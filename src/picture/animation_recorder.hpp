// Builds an animation from the screens a run shows: it is told the screen
// at every keyboard call the program makes, and keeps a frame whenever the
// screen differs from the one before. A frame lasts until the next one, the
// last until the run ends; a screen that the run changed after its last
// keyboard call (on its way out) is a last frame of no time.
#pragma once

#include <cstdint>
#include <span>

#include "picture/text_screen.hpp"

namespace folivex::picture {

class AnimationRecorder {
public:
    explicit AnimationRecorder(std::uint8_t mode) : mode_(mode) {}

    // The screen at a keyboard call, at `tick` on the run's clock.
    void keyboard_call(std::span<const std::uint8_t, screen_bytes> video, TextCursor cursor,
                       std::uint64_t tick);

    // The animation of a run that ended at `tick` with this screen.
    Animation finish(std::span<const std::uint8_t, screen_bytes> video, TextCursor cursor,
                     std::uint64_t tick);

private:
    std::uint8_t mode_;
    Animation frames_;
    std::uint64_t last_start_ = 0;
};

}  // namespace folivex::picture
