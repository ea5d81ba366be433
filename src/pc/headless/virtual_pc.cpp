/*
 * Wires a scripted keyboard, a virtual clock and recording printers into one machine, and lets a
 * watcher see its screen at keyboard calls.
 */
#include "pc/headless/virtual_pc.hpp"

#include <algorithm>

namespace folivex {

// Members are built in header order, so machine_ must stay declared after the parts it is handed.
VirtualPc::VirtualPc(KeyScript script, std::uint8_t mode)
    : MachinePlatform(machine_),
      keys_(std::move(script), clock_),
      machine_(mode, {keys_, clock_, printers_, runner_}) {}

std::array<std::uint8_t, screen_bytes> VirtualPc::video_memory() const {
    std::array<std::uint8_t, screen_bytes> copy;
    auto screen = machine_.model.screen();
    std::copy(screen.begin(), screen.end(), copy.begin());
    return copy;
}

void VirtualPc::watch_keyboard(KeyboardWatch watch) {
    if (!watch) {
        keys_.on_keyboard_call = nullptr;
        return;
    }
    keys_.on_keyboard_call = [this, watch = std::move(watch)] { watch(video_memory(), cursor(), ticks_since_start()); };
}

}  // namespace folivex
