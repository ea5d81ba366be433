/*
 * Runs a program by alternating between the interpreter core and the interrupt dispatcher until
 * one of them ends or stops the run. The core hands back control at an interrupt, at a fault or
 * when its allowance of instructions is used up. Each slice's instructions and each served call's
 * cost are added to two counters, one for the whole run and one since the last keyboard call. The
 * registers live in the core; a service works on a copy, from which chosen fields are written
 * back.
 */
#include "pc/cpu/cpu_8086.hpp"

#include <algorithm>
#include <cstdio>

namespace folivex {

namespace {

constexpr std::uint32_t segment_size = 0x10000;
constexpr std::uint32_t video_window = 0x8000;  // the mode's 32 KB of video memory
constexpr std::uint32_t ticks_per_day = 0x1800B0;

// What a service call's work counts, in instructions: about as long as
// the host takes for it.
constexpr std::uint64_t call_work = 100;
constexpr std::uint64_t cell_work = 1;
constexpr std::uint64_t byte_work = 1;
constexpr std::uint64_t host_call_work = 5'000;
// How often, in work, a busy program's back end looks at what the reader
// did: about every millisecond.
constexpr std::uint64_t look_every = 250'000;

std::string hex(std::uint32_t value, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, value);
    return s;
}

// Registers' fields in the order of the core's registers.
constexpr std::uint16_t Registers::*general[8] = {&Registers::ax, &Registers::cx, &Registers::dx, &Registers::bx,
                                                  &Registers::sp, &Registers::bp, &Registers::si, &Registers::di};
constexpr std::uint16_t Registers::*segments[4] = {&Registers::es, &Registers::cs, &Registers::ss, &Registers::ds};

}  // namespace

Cpu8086::Cpu8086(Machine& machine, const Registers& start, CpuLimits limits)
    : machine_(machine),
      dispatcher_(machine),
      limits_(limits),
      core_(machine.model.memory().data(), {PcModel::linear(DosPrograms::program_segment, 0), segment_size},
            {machine.model.video_base(), video_window}, DosPrograms::program_segment, this) {
    for (int i = 0; i < 8; ++i) core_.reg[i] = start.*general[i];
    for (int i = 0; i < 4; ++i) core_.seg[i] = start.*segments[i];
    core_.ip = start.ip;
    core_.set_flags(start.flags);
}

Registers Cpu8086::registers() const {
    Registers r;
    for (int i = 0; i < 8; ++i) r.*general[i] = core_.reg[i];
    for (int i = 0; i < 4; ++i) r.*segments[i] = core_.seg[i];
    r.ip = core_.ip;
    r.flags = core_.flags();
    return r;
}

// A word-sized read is refused even on the two served ports, and a refusal leaves value untouched.
bool Cpu8086::in(std::uint16_t port, int size, std::uint16_t& value) {
    if (size != 1 || (port != 0x3DA && port != 0x3BA)) return false;
    value = machine_.video.read_port(port);
    return true;
}

std::string Cpu8086::place(std::uint16_t cs, std::uint16_t ip) { return hex(cs, 4) + ':' + hex(ip, 4); }

void Cpu8086::stop(const std::string& what, std::uint16_t cs, std::uint16_t ip) {
    // The first reason wins: a later stop does not overwrite it, and once the program has ended
    // none is recorded.
    if (!stop_ && !ended_) stop_ = what + " at " + place(cs, ip);
}

CpuEnd Cpu8086::run() {
    while (!stop_ && !ended_) {
        if (work_ >= next_look_) {
            // What the reader did meanwhile: a signal or a closed terminal
            // switches the machine off.
            next_look_ = work_ + look_every;
            machine_.keyboard.program_busy();
        }
        if (work_since_keyboard_ >= limits_.work_budget) {
            stop(budget_spent(), core_.seg[Core8086::CS], core_.ip);
            break;
        }
        // The slice is the smaller of what is left of the budget and of the way to the next look.
        // The two checks above make both differences at least 1, so neither unsigned subtraction
        // wraps.
        const Core8086::Event& e = core_.run(std::min(limits_.work_budget - work_since_keyboard_, next_look_ - work_));
        std::uint64_t ran = core_.executed();
        instructions_ += ran;
        charge(ran);
        if (e.kind == Core8086::Event::Kind::interrupt) interrupt(e.number);
        else if (e.kind == Core8086::Event::Kind::stop) stop(e.what, e.cs, e.ip);
    }
    // A call can both end the program and overspend the budget; the end is tested first, so it
    // wins. Otherwise the loop was left through stop(), and stop_ holds a value.
    if (ended_) return {true, {}};
    return {false, *stop_};
}

bool Cpu8086::charge(std::uint64_t work) {
    work_ += work;
    work_since_keyboard_ += work;
    return work_since_keyboard_ > limits_.work_budget;
}

std::string Cpu8086::budget_spent() const {
    return "the work of " + std::to_string(limits_.work_budget) + " instructions without a keyboard call";
}

void Cpu8086::keyboard_called() {
    work_since_keyboard_ = 0;
    // The ticks are counted from the first clock read after the call.
    ticks_since_keyboard_ = 0;
    last_ticks_.reset();
}

bool Cpu8086::clock_read(std::uint32_t ticks) {
    if (limits_.clock_renews_budget) work_since_keyboard_ = 0;
    // Adding a day before subtracting carries the count over midnight: from 1800A0h to 10h gives
    // 20h, 32 ticks. The first read after a keyboard call only sets the starting point.
    if (last_ticks_) ticks_since_keyboard_ += (ticks + ticks_per_day - *last_ticks_) % ticks_per_day;
    last_ticks_ = ticks;
    return limits_.clock_ticks && ticks_since_keyboard_ >= limits_.clock_ticks;
}

void Cpu8086::interrupt(std::uint8_t number) {
    ++interrupts_;
    using C = Core8086;
    // The flags are not read: a service that sets one says so (flags_set).
    Registers r = registers();
    r.flags = 0;
    // IP already points behind the two-byte INT instruction, so 2 less is where it began.
    auto int_at = static_cast<std::uint16_t>(r.ip - 2);
    // The video service's counter runs on across calls; the difference taken below is this call's
    // share.
    std::uint64_t cells_before = machine_.video.cells_visited();
    Dispatch d = dispatcher_.dispatch(number, r);
    if (d.outcome == Dispatch::Outcome::not_served) {
        stop(d.what, r.cs, int_at);
        return;
    }
    // A file write of 512 bytes, for example, costs 100 + 512 + 5000 = 5612.
    bool spent = charge(call_work + (machine_.video.cells_visited() - cells_before) * cell_work +
                        d.bytes * byte_work + d.host_calls * host_call_work);
    // Comes after the charge, so the keyboard call's own cost is wiped too.
    if (number == 0x16) keyboard_called();
    if (number == 0x1A && clock_read(static_cast<std::uint32_t>(r.cx) << 16 | r.dx))
        stop(std::to_string(limits_.clock_ticks) + " clock ticks without a keyboard call", r.cs, int_at);
    else if (spent && number != 0x16 && !(number == 0x1A && limits_.clock_renews_budget))
        stop(budget_spent(), r.cs, int_at);
    // Only what the services return goes back.
    core_.reg[C::AX] = r.ax;
    core_.reg[C::BX] = r.bx;
    core_.reg[C::CX] = r.cx;
    core_.reg[C::DX] = r.dx;
    core_.reg[C::DI] = r.di;
    // Merges just the flags a service touched: with 0246h in the core and the carry set by the
    // service, the program sees 0247h.
    if (r.flags_set)
        core_.set_flags(static_cast<std::uint16_t>((core_.flags() & ~r.flags_set) | (r.flags & r.flags_set)));
    if (d.outcome == Dispatch::Outcome::ended) ended_ = true;
}

}  // namespace folivex
