#include "picture/animation_recorder.hpp"

#include <algorithm>

namespace folivex::picture {

void AnimationRecorder::keyboard_call(std::span<const std::uint8_t, screen_bytes> video,
                                      TextCursor cursor, std::uint64_t tick) {
    if (!frames_.empty()) {
        const TextScreen& last = frames_.back().screen;
        if (last.cursor == cursor && std::equal(video.begin(), video.end(), last.video.begin())) return;
        frames_.back().ticks = static_cast<std::uint32_t>(tick - last_start_);
    }
    AnimationFrame frame;
    std::copy(video.begin(), video.end(), frame.screen.video.begin());
    frame.screen.cursor = cursor;
    frame.screen.mode = mode_;
    frames_.push_back(frame);
    last_start_ = tick;
}

Animation AnimationRecorder::finish(std::span<const std::uint8_t, screen_bytes> video,
                                    TextCursor cursor, std::uint64_t tick) {
    keyboard_call(video, cursor, tick);
    frames_.back().ticks = static_cast<std::uint32_t>(tick - last_start_);
    return std::move(frames_);
}

}  // namespace folivex::picture
