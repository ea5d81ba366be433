/*
 * Reads the host's clocks in microseconds, one for measuring waits and one for the time of day.
 */
#include "pc/host/host_time.hpp"

#include <time.h>

namespace folivex {

namespace {

class RealTime : public HostTime {
public:
    Microseconds monotonic() override {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<Microseconds>(t.tv_sec) * 1'000'000 + static_cast<Microseconds>(t.tv_nsec) / 1000;
    }
    Microseconds since_local_midnight() override {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        tm local{};
        ::localtime_r(&t.tv_sec, &local);
        // Built from the wall clock's fields, not from time elapsed since midnight: 01:02:03 gives
        // 3723 seconds even on a day when the clocks change.
        auto seconds = static_cast<Microseconds>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
        return seconds * 1'000'000 + static_cast<Microseconds>(t.tv_nsec) / 1000;
    }
};

}  // namespace

HostTime& host_time() {
    static RealTime time;
    return time;
}

}  // namespace folivex
