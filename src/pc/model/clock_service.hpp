// The BIOS time-of-day service (INT 1Ah function 00h) over the tick count in
// the BIOS data area. The count comes from the back end's tick source (a
// virtual clock, the host's clock), is kept at 0040:006Ch with its midnight
// flag, and is given to the caller.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/model/pc_model.hpp"
#include "pc/model/service_calls.hpp"

namespace folivex {

class TickSource {
public:
    virtual ~TickSource() = default;
    // The count at the moment of a read: ticks since midnight. `repeated`:
    // the read follows another with nothing but tick reads and keyboard
    // polls that found no key between them, as a program that waits for
    // the next tick reads it.
    virtual std::uint32_t read_ticks(bool repeated) = 0;
};

class ClockService {
public:
    ClockService(PcModel&, ServiceCalls&, TickSource&);
    ClockService(const ClockService&) = delete;
    ClockService& operator=(const ClockService&) = delete;

    struct Reading {
        std::uint32_t ticks;
        bool midnight_passed;  // since the last read; the flag is cleared
    };
    Reading read_clock();
    std::uint32_t tick_count() { return read_clock().ticks; }

private:
    PcModel& pc_;
    ServiceCalls& calls_;
    ServiceTrace& trace_;
    TickSource& source_;
    std::optional<std::uint64_t> busy_calls_at_last_read_;
};

}  // namespace folivex
