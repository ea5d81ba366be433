#include "viewer/navigate/auto_scroll.hpp"

#include <optional>

#include "viewer/navigate/scrolling.hpp"
#include "viewer/core/scan_codes.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t space_character = 0x20;

// Ins halves the period: the mask gains the highest of its clear bits.
std::uint16_t quicker(std::uint16_t tick_mask) {
    if (tick_mask == fastest_tick_mask) return tick_mask;
    return static_cast<std::uint16_t>(tick_mask >> 1 | 0x8000);
}

// Del doubles the period: the mask loses its lowest set bit.
std::uint16_t slower(std::uint16_t tick_mask) {
    if (tick_mask == slowest_tick_mask) return tick_mask;
    return static_cast<std::uint16_t>(tick_mask & (tick_mask - 1));
}

enum class KeyTest { go_on, end_run };

// Space has been taken: polls until a key waits. Space again resumes; any
// other key, Ins and Del included, ends the run and stays in the buffer.
KeyTest pause(Viewer& v) {
    std::optional<KeyEvent> key;
    while (!(key = v.pc.key_waiting())) {
    }
    if (key->character() != space_character) return KeyTest::end_run;
    v.pc.read_key();
    return KeyTest::go_on;
}

// Takes the waiting keys that belong to the run: Ins and Del by scan code
// first, then Space by character. Any other key is left where it is.
KeyTest test_keys(Viewer& v, std::uint16_t& tick_mask) {
    for (;;) {
        std::optional<KeyEvent> key = v.pc.key_waiting();
        if (!key) return KeyTest::go_on;
        if (key->scan_code() == scan::insert) {
            v.pc.read_key();
            tick_mask = quicker(tick_mask);
        } else if (key->scan_code() == scan::del) {
            v.pc.read_key();
            tick_mask = slower(tick_mask);
        } else if (key->character() == space_character) {
            v.pc.read_key();
            return pause(v);
        } else {
            return KeyTest::end_run;
        }
    }
}

// Reads the tick count until its high word, or its low word under the mask,
// differs from the first reading: the next multiple of the period, or
// midnight. The keyboard is not looked at meanwhile.
void wait_for_tick(Viewer& v, std::uint16_t tick_mask) {
    auto high = [](std::uint32_t ticks) { return static_cast<std::uint16_t>(ticks >> 16); };
    auto masked_low = [tick_mask](std::uint32_t ticks) {
        return static_cast<std::uint16_t>(ticks & tick_mask);
    };
    const std::uint32_t noted = v.pc.tick_count();
    for (;;) {
        const std::uint32_t now = v.pc.tick_count();
        if (high(now) != high(noted) || masked_low(now) != masked_low(noted)) return;
    }
}

// Whether the request that a step's line may have left lets the run go on:
// none, or the run's own.
bool run_goes_on(std::uint8_t scroll_request, ScrollDirection direction) {
    std::uint8_t own = direction == ScrollDirection::forward ? scroll_forward : scroll_backward;
    return scroll_request == scroll_none || scroll_request == own;
}

}  // namespace

Resume auto_scroll(Viewer& v, ScrollDirection direction) {
    v.auto_scroll_direction = static_cast<std::uint8_t>(direction);
    std::uint16_t tick_mask = default_tick_mask;
    for (;;) {
        if (test_keys(v, tick_mask) == KeyTest::end_run) {
            v.view.scroll_request = scroll_none;
            return Resume::status_update;  // the loop head then reads the key
        }
        wait_for_tick(v, tick_mask);
        Drawing step;
        if (direction == ScrollDirection::forward) {
            step = scroll_forward_one(v);
        } else {
            if (v.view.top_line == 0) return Resume::status_update;  // at the start
            step = scroll_back_one(v);
        }
        if (step) return *step;  // a command on the new line abandoned the step
        if (!run_goes_on(v.view.scroll_request, direction)) return Resume::status_update;
    }
}

}  // namespace folivex
