// The 8086 engine: the executable's own code run on an 8086 of our own
// (core_8086.hpp), an interpreter, over the machine's guest memory. Its
// interrupts go to the interrupt dispatcher, its reads of the CRT status
// ports to the video service; CLI and STI act on the CPU's own flag.
//
// The code is untrusted. The program can execute only in its own 64 KB
// segment and write only there and in the video memory of the mode; it
// reads the rest of the first megabyte. Anything outside what is served
// stops the run with one line that names it and the address (CS:IP) where
// it happened: an interrupt or function not served, a port other than the
// CRT status ports, an invalid opcode, an instruction an 8086 does not have
// (those before it having run), HLT, execution or a write outside those
// regions, a stack that runs out of its segment, a CPU exception, and the
// work budget spent: a fixed amount of work without a keyboard call,
// counted, never timed, so that a run is the same on every machine. Work
// is counted in instructions (each repetition of a string instruction one),
// and each service call adds its own: a fixed part for the call, one for
// each cell it writes and each byte of memory it reads or writes, and more
// for each call it makes on the host's files or programs; so a budget is
// spent in a few seconds of host time, whatever the program calls. A clock
// read does not renew the budget, except where the limits say so; and a run
// whose clock moves on by a fixed number of ticks without a keyboard call
// stops, where the limits bound it.
//
// A service that switches the machine off (MachineStopped: the key script
// used up, a terminal closed) throws out of run().
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/cpu/core_8086.hpp"
#include "pc/cpu/interrupt_dispatcher.hpp"
#include "pc/cpu/registers.hpp"
#include "pc/model/machine.hpp"

namespace folivex {

struct CpuLimits {
    // Work, in instructions, without a keyboard call before a run stops.
    std::uint64_t work_budget = 200'000'000;
    // Whether a clock read renews the budget as a keyboard call does: where
    // the reader can stop the program (on a terminal), one that waits on
    // the clock runs on as on a PC.
    bool clock_renews_budget = false;
    // Ticks that the clock may move on without a keyboard call (an hour);
    // 0: as many as the budget allows.
    std::uint32_t clock_ticks = 65'543;
};

// On a terminal: the reader stops a program that only waits on the clock.
inline constexpr CpuLimits terminal_cpu_limits{200'000'000, true, 0};

struct CpuEnd {
    bool ended = false;  // the program ended (INT 20h, INT 21h 4Ch)
    std::string stop;    // otherwise what stopped it: "INT 21h function 41h at 1000:1234"
};

class Cpu8086 : Core8086::Ports {
public:
    Cpu8086(Machine&, const Registers& start, CpuLimits = {});
    Cpu8086(const Cpu8086&) = delete;
    Cpu8086& operator=(const Cpu8086&) = delete;

    // Runs until the program ends or stops.
    CpuEnd run();

    std::uint64_t instructions() const { return instructions_; }
    std::uint64_t interrupts() const { return interrupts_; }
    Registers registers() const;

private:
    bool in(std::uint16_t port, int size, std::uint16_t& value) override;
    void interrupt(std::uint8_t number);
    // Stops the run with a reason, the place added.
    void stop(const std::string& what, std::uint16_t cs, std::uint16_t ip);
    static std::string place(std::uint16_t cs, std::uint16_t ip);

    Machine& machine_;
    InterruptDispatcher dispatcher_;
    CpuLimits limits_;
    Core8086 core_;

    // Charges the work; true when the budget is spent.
    bool charge(std::uint64_t work);
    std::string budget_spent() const;
    void keyboard_called();
    // The clock read `ticks`: true when it has moved too far without a
    // keyboard call.
    bool clock_read(std::uint32_t ticks);

    std::uint64_t instructions_ = 0;
    std::uint64_t work_ = 0;
    std::uint64_t next_look_ = 0;  // the work at which the back end next looks at the reader
    std::uint64_t work_since_keyboard_ = 0;  // renewed by a clock read too, where the limits say so
    std::optional<std::uint32_t> last_ticks_;
    std::uint64_t ticks_since_keyboard_ = 0;
    std::uint64_t interrupts_ = 0;
    bool ended_ = false;
    std::optional<std::string> stop_;
};

}  // namespace folivex
