// Telling a program that only waits from one that works, for the back ends
// that run in real time (the terminal, the web page). At each keyboard poll
// and each clock read the back end asks whether the program has done
// nothing since its last such call: the same call with the same answer, and
// the screen and cursor as they were. Then it may sleep, until a key comes
// or the tick count changes, instead of answering at once; the program sees
// the same answers either way.
#pragma once

#include <array>
#include <cstdint>

#include "pc/model/pc_model.hpp"

namespace folivex {

class PollWatch {
public:
    explicit PollWatch(const PcModel& model) : model_(model) {}

    // A key read (INT 16h 00h): what came before no longer counts.
    void key_read() { note(Call::other); }
    // A poll (01h) that found no key: whether the call before was one too.
    bool polls_again() const { return repeats(Call::no_key); }
    void polled(bool found_key) { note(found_key ? Call::other : Call::no_key); }
    // A clock read of `ticks`: whether the call before read the same count.
    bool reads_again(std::uint32_t ticks) const { return repeats(Call::tick) && ticks == last_ticks_; }
    void clock_read(std::uint32_t ticks) {
        note(Call::tick);
        last_ticks_ = ticks;
    }

private:
    enum class Call { other, no_key, tick };
    bool repeats(Call) const;
    void note(Call);

    const PcModel& model_;
    Call last_ = Call::other;
    std::array<std::uint8_t, screen_bytes> screen_{};
    CursorPosition cursor_{};
    std::uint32_t last_ticks_ = 0;
};

}  // namespace folivex
