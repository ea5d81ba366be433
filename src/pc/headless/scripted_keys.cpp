/*
 * Feeds a key script to the keyboard as the program asks for keys. Reads and polls go through
 * keyboard_call, which advances the clock, calls the watcher and types a due key; after_read then
 * schedules the next one. Each change of next_due_ or script_end_ is followed by set_horizon,
 * since the clock keeps its own copy.
 */
#include "pc/headless/scripted_keys.hpp"

#include <limits>

namespace folivex {

ScriptedKeys::ScriptedKeys(KeyScript script, VirtualClock& clock) : script_(std::move(script)), clock_(clock) {
    if (script_.keys.empty()) {
        script_end_ = units(script_.ticks_after);
    } else {
        // The end is unknown until the last key is typed; the maximum keeps it out of reach till
        // then.
        script_end_ = std::numeric_limits<std::uint64_t>::max();
        next_due_ = units(script_.keys[0].ticks_before);
    }
    set_horizon();
}

void ScriptedKeys::set_horizon() { clock_.set_horizon(next_ < script_.keys.size() ? next_due_ : script_end_); }

void ScriptedKeys::type_due_keys(KeyboardService& keyboard) {
    if (waiting_for_take_ || next_ == script_.keys.size() || clock_.now() < next_due_) return;
    keyboard.type_key(script_.keys[next_].key);
    waiting_for_take_ = true;
    // Counted from the last key's due moment: due at 1024 with wait:2 after it, the script ends at
    // 3072.
    if (++next_ == script_.keys.size()) script_end_ = next_due_ + units(script_.ticks_after);
    set_horizon();
}

void ScriptedKeys::keyboard_call(KeyboardService& keyboard) {
    clock_.advance();
    if (on_keyboard_call) on_keyboard_call();
    type_due_keys(keyboard);
}

void ScriptedKeys::before_read(KeyboardService& keyboard) {
    keyboard_call(keyboard);
    if (!keyboard.empty()) return;
    if (next_ == script_.keys.size()) {
        clock_.move_to(script_end_);
        throw MachineStopped{};
    }
    clock_.move_to(next_due_);
    type_due_keys(keyboard);
}

void ScriptedKeys::after_read(KeyboardService&) {
    if (!waiting_for_take_) return;
    waiting_for_take_ = false;
    // The wait runs from the taking of the key, not from its typing, so a slow program still gets
    // the whole pause.
    if (next_ < script_.keys.size()) next_due_ = clock_.now() + units(script_.keys[next_].ticks_before);
    set_horizon();
}

void ScriptedKeys::before_poll(KeyboardService& keyboard, bool repeated) {
    // A program that polls again and again finds nothing until the next key
    // is typed: the clock goes on to that moment.
    // (The call's own fraction then brings it there.)
    if (repeated && keyboard.empty() && !waiting_for_take_ && clock_.horizon() > 0)
        clock_.move_to(clock_.horizon() - 1);
    keyboard_call(keyboard);
    if (keyboard.empty() && done()) throw MachineStopped{};
}

}  // namespace folivex
