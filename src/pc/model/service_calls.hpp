// The count of service calls, kept whether or not they are traced. Every
// BIOS and DOS service call passes here once, when it has done its work. A
// quiet call is one that only looks and finds nothing to do: a tick read,
// and a keyboard poll that found no key; the keyboard and the clock take a
// run of them as a program that waits. The trace only looks on: whether
// it is on changes no count and no answer.
#pragma once

#include <cstdint>

#include "pc/model/service_trace.hpp"

namespace folivex {

class ServiceCalls {
public:
    explicit ServiceCalls(ServiceTrace& traced) : trace(traced) {}

    // Counts the call; whether its line is to be recorded in the trace.
    bool served(bool quiet = false) {
        ++calls_;
        if (!quiet) ++busy_calls_;
        return trace.on();
    }
    std::uint64_t calls() const { return calls_; }
    std::uint64_t busy_calls() const { return busy_calls_; }

    ServiceTrace& trace;

private:
    std::uint64_t calls_ = 0;
    std::uint64_t busy_calls_ = 0;
};

}  // namespace folivex
