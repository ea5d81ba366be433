/*
 * Puts a program to sleep in the host's wait where it would spin on the keyboard or the tick
 * count: each such request first takes in pending input and ends by telling polls_ what happened,
 * from which a later repeat is recognised.
 */
#include "pc/live/real_time.hpp"

namespace folivex {

RealTime::RealTime(RealTimeHost& host, KeyboardService& keyboard, const PcModel& model, Microseconds since_midnight)
    : host_(host), keyboard_(keyboard), clock_(since_midnight), polls_(model) {}

void RealTime::before_read() {
    host_.gather_input();
    while (keyboard_.empty()) host_.wait(std::nullopt);
    polls_.key_read();
}

void RealTime::before_poll() {
    host_.gather_input();
    host_.settle_input();
    if (keyboard_.empty()) {
        if (polls_.polls_again())
            while (keyboard_.empty()) host_.wait(std::nullopt);
        else
            host_.flush();
    }
    polls_.polled(!keyboard_.empty());
}

std::uint32_t RealTime::read_ticks() {
    host_.gather_input();
    host_.flush();
    Microseconds t = host_.now();
    std::uint32_t ticks = clock_.ticks_at(t);
    if (polls_.reads_again(ticks)) {
        // The wait can end early, for input or a blink, so the loop checks the time itself before
        // the count is taken anew.
        Microseconds next = clock_.next_tick_after(t);
        while ((t = host_.now()) < next) host_.wait(next);
        ticks = clock_.ticks_at(t);
    }
    polls_.clock_read(ticks);
    return ticks;
}

void RealTime::typed(std::span<const KeyEvent> keys) {
    typed_ahead_.insert(typed_ahead_.end(), keys.begin(), keys.end());
    top_up();
}

void RealTime::top_up() {
    while (!typed_ahead_.empty() && keyboard_.type_key(typed_ahead_.front())) typed_ahead_.pop_front();
}

}  // namespace folivex
