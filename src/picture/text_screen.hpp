// The plain data that pictures are made from: a text screen as the PC holds
// it (the 4,000 bytes of video memory, the cursor and the video mode), and an
// animation, a list of such screens each shown for a number of timer ticks.
// Nothing here knows how the screen was produced.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "viewer/core/screen_size.hpp"

namespace folivex::picture {

// The PC's timer runs at 1,193,182 Hz and ticks every 65,536 counts: about
// 18.2 ticks a second.
inline constexpr double ticks_per_second = 1193182.0 / 65536.0;

struct TextCursor {
    int row = 0;
    int column = 0;
    bool shown = true;  // false when the cursor stands off the screen
    friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

struct TextScreen {
    std::array<std::uint8_t, screen_bytes> video{};  // character, attribute, character, ...
    TextCursor cursor;
    std::uint8_t mode = 3;  // 7: the monochrome adapter; any other: colour

    std::uint8_t character(int row, int column) const { return video[(row * screen_columns + column) * 2]; }
    std::uint8_t attribute(int row, int column) const {
        return video[(row * screen_columns + column) * 2 + 1];
    }
    friend bool operator==(const TextScreen&, const TextScreen&) = default;
};

struct AnimationFrame {
    TextScreen screen;
    std::uint32_t ticks = 0;  // how long the screen is shown
};

using Animation = std::vector<AnimationFrame>;

}  // namespace folivex::picture
