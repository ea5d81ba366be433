/*
 * Holds one open frame in current_; a differing screen closes it, hands it to the sink and then
 * overwrites it in place, so a sink must copy what it keeps.
 */
#include "picture/animation_recorder.hpp"

#include <algorithm>

namespace folivex::picture {

void AnimationRecorder::keyboard_call(std::span<const std::uint8_t, screen_bytes> video,
                                      TextCursor cursor, std::uint64_t tick) {
    if (current_) {
        const TextScreen& last = current_->screen;
        if (last.cursor == cursor && std::equal(video.begin(), video.end(), last.video.begin())) return;
        current_->ticks = static_cast<std::uint32_t>(tick - current_start_);
        sink_(*current_);
    } else {
        current_.emplace();
    }
    std::copy(video.begin(), video.end(), current_->screen.video.begin());
    current_->screen.cursor = cursor;
    current_->screen.mode = mode_;
    current_->ticks = 0;
    current_start_ = tick;
}

TextScreen AnimationRecorder::finish(std::span<const std::uint8_t, screen_bytes> video, TextCursor cursor,
                                     std::uint64_t tick) {
    // This leaves current_ set, even if no call came before. A changed screen opens a frame at
    // `tick`, which gets 0 ticks; an unchanged one keeps its earlier start.
    keyboard_call(video, cursor, tick);
    current_->ticks = static_cast<std::uint32_t>(tick - current_start_);
    sink_(*current_);
    return current_->screen;
}

}  // namespace folivex::picture
