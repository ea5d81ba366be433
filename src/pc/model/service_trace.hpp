// The trace of service calls: one line for every BIOS and DOS service call,
// with its name, its arguments and the result the caller gets, recorded by
// the service functions themselves once the call has done its work, so that
// the C++ viewer's calls and the emulated CPU's interrupts give the same
// lines for the same calls. Port reads, interrupts off and on, and stores
// into video memory are not service calls and leave no line. Off until
// started. Its lines hold at most a limit of bytes (each with its line
// end); the line that would pass it is replaced by one that says the trace
// was cut there, and nothing more is recorded. It only looks on: the
// services count their calls elsewhere (service_calls.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/model/run_limits.hpp"

namespace folivex {

class ServiceTrace {
public:
    bool on() const { return on_; }
    void start() { on_ = true; }
    void set_limit(std::uint64_t bytes) { limit_ = bytes; }
    bool cut() const { return cut_; }

    void record(std::string line);
    // The lines, without their line ends.
    std::vector<std::string_view> lines() const;
    // All lines, each ended by LF.
    const std::string& text() const { return text_; }

    // Called after every line is recorded, with the machine as the call left
    // it: for a test that compares the machine after each call.
    std::function<void(const std::string& line)> after_call;

    // Pieces of a line.
    static std::string hex(std::uint32_t value, int digits);  // "1Fh", "0100h"
    static std::string quoted(std::span<const std::uint8_t>);  // "A\\B\x01": \\, \" and \xNN
    static std::string quoted(std::string_view);

private:
    bool on_ = false;
    bool cut_ = false;
    std::uint64_t limit_ = RunLimits{}.trace_bytes;
    std::string text_;
};

}  // namespace folivex
