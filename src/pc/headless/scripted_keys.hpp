// Keys typed from a key script on the virtual clock. Each key is typed once
// the key before it has been taken and its wait has passed; a read that
// finds the buffer empty moves the clock on to that moment. When the script
// is used up (and the ticks after its last key have passed, for a program
// that only polls), the machine is switched off.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/headless/key_script.hpp"
#include "pc/headless/virtual_clock.hpp"
#include "pc/model/keyboard_service.hpp"

namespace folivex {

class ScriptedKeys : public KeySource {
public:
    ScriptedKeys(KeyScript script, VirtualClock& clock);

    void before_read(KeyboardService&) override;
    void after_read(KeyboardService&) override;
    void before_poll(KeyboardService&, bool repeated) override;

    // Called at every keyboard call once its moment has passed on the
    // clock, before any key is typed or taken.
    std::function<void()> on_keyboard_call;

private:
    void keyboard_call(KeyboardService&);
    // Tells the clock when the next key is typed, or the script ends.
    void set_horizon();
    void type_due_keys(KeyboardService&);
    bool done() const { return next_ == script_.keys.size() && clock_.now() >= script_end_; }
    std::uint64_t units(std::uint32_t ticks) const { return std::uint64_t{ticks} * VirtualClock::units_per_tick; }

    KeyScript script_;
    VirtualClock& clock_;
    std::size_t next_ = 0;            // the script's next key to be typed
    std::uint64_t next_due_ = 0;      // when it is typed, once the key before it is taken
    bool waiting_for_take_ = false;   // a typed key of the script is still in the buffer
    std::uint64_t script_end_ = 0;
};

}  // namespace folivex
