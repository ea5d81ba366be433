// Builds an animation from the screens a run shows: it is told the screen
// at every keyboard call the program makes, and makes a frame whenever the
// screen differs from the one before. A frame lasts until the next one, the
// last until the run ends; a screen that the run changed after its last
// keyboard call (on its way out) is a last frame of no time. Each frame is
// handed on as soon as its time is known; only the screen shown now is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "picture/text_screen.hpp"

namespace folivex::picture {

class AnimationRecorder {
public:
    using Sink = std::function<void(const AnimationFrame&)>;

    AnimationRecorder(std::uint8_t mode, Sink sink) : mode_(mode), sink_(std::move(sink)) {}

    // The screen at a keyboard call, at `tick` on the run's clock.
    void keyboard_call(std::span<const std::uint8_t, screen_bytes> video, TextCursor cursor,
                       std::uint64_t tick);

    // The run ended at `tick` with this screen: hands on the last frame and
    // gives its screen.
    TextScreen finish(std::span<const std::uint8_t, screen_bytes> video, TextCursor cursor,
                      std::uint64_t tick);

private:
    std::uint8_t mode_;
    Sink sink_;
    std::optional<AnimationFrame> current_;
    std::uint64_t current_start_ = 0;
};

}  // namespace folivex::picture
