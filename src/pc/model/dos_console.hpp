// DOS's console output (INT 21h 09h): the text before the first '$' goes
// out at the cursor as the BIOS teletype writes it, a tab moving on to the
// next multiple of eight columns. A back end that shows the console itself
// (a terminal with no screen, or one that a program's output is on) is
// handed the text as well.
#pragma once

#include <cstdint>
#include <span>

#include "pc/model/service_calls.hpp"
#include "pc/model/video_service.hpp"

namespace folivex {

class ConsoleListener {
public:
    virtual ~ConsoleListener() = default;
    // The text printed, without its '$'.
    virtual void printed(std::span<const std::uint8_t> text) = 0;
};

class DosConsole {
public:
    DosConsole(PcModel&, VideoService&, ServiceCalls&);
    DosConsole(const DosConsole&) = delete;
    DosConsole& operator=(const DosConsole&) = delete;

    void set_listener(ConsoleListener* listener) { listener_ = listener; }

    // The bytes before the first '$' of the text, or all of them without one.
    void print_string(std::span<const std::uint8_t> text);

private:
    PcModel& pc_;
    VideoService& video_;
    ServiceCalls& calls_;
    ServiceTrace& trace_;
    ConsoleListener* listener_ = nullptr;
};

}  // namespace folivex
