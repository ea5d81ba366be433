// The host's clocks, as the terminal back end reads them: a monotonic clock
// for waits and the time of day for the BIOS tick count. Injected, so that a
// test can give the back end a time of its own.
#pragma once

#include <cstdint>

namespace folivex {

class HostTime {
public:
    using Microseconds = std::uint64_t;
    virtual ~HostTime() = default;
    // Time on a clock that never goes back, from an arbitrary start.
    virtual Microseconds monotonic() = 0;
    // The local time of day.
    virtual Microseconds since_local_midnight() = 0;
};

// The host's own clocks.
HostTime& host_time();

}  // namespace folivex
