#include "pc/cpu/cpu_8086.hpp"

#include "pc/cpu/decode_8086.hpp"

#include <unicorn/unicorn.h>

#include <stdexcept>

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

void check(uc_err error, const char* what) {
    if (error != UC_ERR_OK) throw std::runtime_error(std::string("8086 engine: ") + what + ": " + uc_strerror(error));
}

Cpu8086& self_of(void* p) { return *static_cast<Cpu8086*>(p); }

// IP from EIP. After a stop the emulator may leave EIP linear; the
// program's segment lies above 64 KB, so a linear address is told from an
// offset.
std::uint16_t ip_of(std::uint32_t eip, std::uint16_t cs) {
    if (eip > 0xFFFF) eip -= std::uint32_t{cs} << 4;
    return static_cast<std::uint16_t>(eip);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Unicorn 2.0.1 keeps a bitmap for a page whose code the program writes to
// (the viewer's variables share pages with its code) and never frees it at
// uc_close: a leak of the library's own, not of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:tb_invalidate_phys_page_fast\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

// The registers the dispatcher reads and writes, in Registers' order.
constexpr int register_ids[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                                UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP,
                                UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS};

}  // namespace

// The emulator's hooks. None lets an exception into the emulator's frames.
struct Cpu8086::Hooks {
    static void on_block(uc_engine* uc, std::uint64_t address, std::uint32_t size, void* p) {
        Cpu8086& cpu = self_of(p);
        if (cpu.finishing_) return;
        if (cpu.stop_ || cpu.ended_ || cpu.failure_) {
            uc_emu_stop(uc);
            return;
        }
        auto offset = static_cast<std::uint16_t>(address - cpu.segment_base_);
        cpu.block_offset_ = offset;
        cpu.ports_in_block_ = 0;
        const CodeBlock& block = cpu.blocks_.at(cpu.segment(), offset, size);
        if (cpu.charge(block.instructions)) {
            cpu.stop_here(cpu.budget_spent());
            return;
        }
        if (cpu.work_ >= cpu.next_look_) {
            // What the reader did meanwhile: a signal or a closed terminal
            // switches the machine off.
            cpu.next_look_ = cpu.work_ + look_every;
            try {
                cpu.machine_.keyboard.program_busy();
            } catch (...) {
                cpu.failure_ = std::current_exception();
                uc_emu_stop(uc);
                return;
            }
        }
        if (block.first_absent != CodeBlock::all_on_8086) {
            // The instructions before it run; the run stops at it.
            cpu.absent_at_ = block.absent_offset;
            cpu.finishing_ = block.first_absent;
            uc_emu_stop(uc);
            return;  // they are counted as they run
        }
        cpu.instructions_ += block.instructions;
    }

    static void on_interrupt(uc_engine*, std::uint32_t number, void* p) {
        Cpu8086& cpu = self_of(p);
        try {
            cpu.interrupt(static_cast<std::uint8_t>(number));
        } catch (...) {
            cpu.failure_ = std::current_exception();
            uc_emu_stop(cpu.uc_);
        }
    }

    static std::uint32_t on_in(uc_engine*, std::uint32_t port, int size, void* p) {
        Cpu8086& cpu = self_of(p);
        ++cpu.ports_in_block_;
        if (size == 1 && (port == 0x3DA || port == 0x3BA))
            return cpu.machine_.video.read_port(static_cast<std::uint16_t>(port));
        cpu.stop_at_port("IN from port " + hex(port, 4) + "h");
        return 0xFF;
    }

    static void on_out(uc_engine*, std::uint32_t port, int, std::uint32_t, void* p) {
        Cpu8086& cpu = self_of(p);
        ++cpu.ports_in_block_;
        cpu.stop_at_port("OUT to port " + hex(port, 4) + "h");
    }

    static bool on_bad_memory(uc_engine*, uc_mem_type type, std::uint64_t address, int, std::int64_t, void* p) {
        Cpu8086& cpu = self_of(p);
        std::string where = hex(static_cast<std::uint32_t>(address), 5) + "h";
        switch (type) {
        case UC_MEM_FETCH_PROT:
        case UC_MEM_FETCH_UNMAPPED: cpu.stop_here("execution outside the program's segment"); break;
        case UC_MEM_WRITE_PROT:
        case UC_MEM_WRITE_UNMAPPED:
            cpu.stop_here("write to " + where + ", outside the program's segment and video memory,");
            break;
        default: cpu.stop_here("read from " + where + ", outside memory,"); break;
        }
        return false;
    }

    static bool on_invalid_instruction(uc_engine*, void* p) {
        self_of(p).stop_here("invalid opcode");
        return false;
    }

    static void on_stack_top(uc_engine*, uc_mem_type, std::uint64_t, int, std::int64_t, void* p) {
        Cpu8086& cpu = self_of(p);
        // The hook sees SP as it was before the push.
        if (cpu.reg16(UC_X86_REG_SS) == DosPrograms::program_segment && cpu.reg16(UC_X86_REG_SP) <= 1)
            cpu.stop_here("the stack ran out of its segment");
    }
};

Cpu8086::Cpu8086(Machine& machine, const Registers& start, CpuLimits limits)
    : machine_(machine), dispatcher_(machine), limits_(limits), start_(start) {
    uc_engine* uc = nullptr;
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), "uc_open");
    uc_ = uc;
    segment_base_ = PcModel::linear(DosPrograms::program_segment, 0);

    // The first megabyte, readable; executable only in the program's
    // segment, writable only there and in the mode's video memory.
    std::uint8_t* memory = machine_.model.memory().data();
    std::uint32_t video = machine_.model.video_base();
    struct Region {
        std::uint32_t from, to;
        std::uint32_t access;
    };
    const Region regions[] = {
        {0, segment_base_, UC_PROT_READ},
        {segment_base_, segment_base_ + segment_size, UC_PROT_ALL},
        {segment_base_ + segment_size, video, UC_PROT_READ},
        {video, video + video_window, UC_PROT_READ | UC_PROT_WRITE},
        {video + video_window, PcModel::memory_size, UC_PROT_READ},
    };
    for (const Region& r : regions)
        if (r.to > r.from) check(uc_mem_map_ptr(uc, r.from, r.to - r.from, r.access, memory + r.from), "map");

    // Every hook before the first run.
    uc_hook hook;
    check(uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&Hooks::on_interrupt), this, 1, 0), "hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(&Hooks::on_block), this, segment_base_,
                      segment_base_ + segment_size - 1),
          "hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&Hooks::on_in), this, 1, 0, UC_X86_INS_IN), "hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&Hooks::on_out), this, 1, 0, UC_X86_INS_OUT),
          "hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&Hooks::on_bad_memory), this, 1, 0), "hook");
    check(uc_hook_add(uc, &hook, UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(&Hooks::on_invalid_instruction), this, 1, 0),
          "hook");
    // A push at SP 0 or 1 wraps, or spills, at the top of the segment.
    check(uc_hook_add(uc, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&Hooks::on_stack_top), this,
                      segment_base_ + segment_size - 2, segment_base_ + segment_size - 1),
          "hook");

    std::uint16_t values[] = {start.ax, start.bx, start.cx, start.dx, start.si, start.di,
                              start.bp, start.sp, start.cs, start.ds, start.es, start.ss};
    for (std::size_t i = 0; i < std::size(register_ids); ++i) check(uc_reg_write(uc, register_ids[i], &values[i]), "registers");
    std::uint32_t flags = start.flags;
    check(uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags), "registers");
    std::uint16_t ip = start.ip;
    check(uc_reg_write(uc, UC_X86_REG_IP, &ip), "registers");
}

Cpu8086::~Cpu8086() {
    if (uc_) uc_close(uc_);
}

std::uint16_t Cpu8086::reg16(int id) const {
    std::uint16_t v = 0;
    uc_reg_read(uc_, id, &v);
    return v;
}

std::uint16_t Cpu8086::current_ip() const {
    std::uint32_t eip = 0;
    uc_reg_read(uc_, UC_X86_REG_EIP, &eip);
    return ip_of(eip, reg16(UC_X86_REG_CS));
}

Registers Cpu8086::registers() const {
    // One batch: the sixteen-bit registers, then EFLAGS and EIP.
    constexpr std::size_t n = std::size(register_ids);
    int ids[n + 2];
    std::uint32_t wide[n + 2] = {};
    void* values[n + 2];
    for (std::size_t i = 0; i < n; ++i) ids[i] = register_ids[i];
    ids[n] = UC_X86_REG_EFLAGS;
    ids[n + 1] = UC_X86_REG_EIP;
    for (std::size_t i = 0; i < n + 2; ++i) values[i] = &wide[i];
    uc_reg_read_batch(uc_, ids, values, static_cast<int>(n + 2));
    Registers r;
    std::uint16_t* fields[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.bp, &r.sp, &r.cs, &r.ds, &r.es, &r.ss};
    for (std::size_t i = 0; i < n; ++i) *fields[i] = static_cast<std::uint16_t>(wide[i]);
    r.flags = static_cast<std::uint16_t>(wide[n]);
    r.ip = ip_of(wide[n + 1], r.cs);
    return r;
}

// What the dispatcher reads of an interrupt: AX to DX, SI, DI, DS, ES, and
// CS:IP for the place. The flags are not read: a service that sets one sets it in
// the CPU's own flags afterwards.
Registers Cpu8086::interrupt_registers() const {
    const int ids[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
                       UC_X86_REG_DI, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_CS, UC_X86_REG_EIP};
    constexpr std::size_t n = std::size(ids);
    std::uint32_t wide[n] = {};
    void* values[n];
    for (std::size_t i = 0; i < n; ++i) values[i] = &wide[i];
    uc_reg_read_batch(uc_, const_cast<int*>(ids), values, static_cast<int>(n));
    Registers r;
    std::uint16_t* fields[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.ds, &r.es, &r.cs};
    for (std::size_t i = 0; i + 1 < n; ++i) *fields[i] = static_cast<std::uint16_t>(wide[i]);
    r.ip = ip_of(wide[n - 1], r.cs);
    r.flags = 0;
    return r;
}

std::string Cpu8086::place(std::uint16_t cs, std::uint16_t ip) { return hex(cs, 4) + ':' + hex(ip, 4); }

void Cpu8086::stop(const std::string& what, std::uint16_t cs, std::uint16_t ip) {
    if (!stop_ && !ended_ && !failure_) stop_ = what + " at " + place(cs, ip);
    uc_emu_stop(uc_);
}

void Cpu8086::stop_here(const std::string& what) { stop(what, reg16(UC_X86_REG_CS), current_ip()); }

// The emulator keeps IP up to date only at the start of a block and where
// an instruction needs it; an IN or an OUT is found as the block's first,
// second, ... of them.
void Cpu8086::stop_at_port(const std::string& what) {
    auto code = segment();
    std::uint16_t at = block_offset_;
    unsigned seen = 0;
    for (int i = 0; i < 0x10000; ++i) {
        if (is_port_instruction(code, at) && ++seen == ports_in_block_) break;
        at = static_cast<std::uint16_t>(at + decode_8086(code, at).length);
    }
    stop(what, reg16(UC_X86_REG_CS), at);
}

CpuEnd Cpu8086::run() {
    std::uint32_t start = PcModel::linear(start_.cs, start_.ip);
    // No count and no timeout: the block hook counts, and time plays no part.
    uc_err error = uc_emu_start(uc_, start, 0xFFFFFFFF, 0, 0);
    if (finishing_ && !stop_ && !ended_ && !failure_) error = static_cast<uc_err>(finish_before_absent());
    if (failure_) std::rethrow_exception(failure_);
    if (ended_) return {true, {}};
    if (stop_) return {false, *stop_};
    if (error != UC_ERR_OK) return {false, std::string("emulator error (") + uc_strerror(error) + ") at " +
                                               place(reg16(UC_X86_REG_CS), current_ip())};
    // The emulator returns by itself only after HLT.
    return {false, "HLT at " + place(reg16(UC_X86_REG_CS), static_cast<std::uint16_t>(current_ip() - 1))};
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
    if (last_ticks_) ticks_since_keyboard_ += (ticks + ticks_per_day - *last_ticks_) % ticks_per_day;
    last_ticks_ = ticks;
    return limits_.clock_ticks && ticks_since_keyboard_ >= limits_.clock_ticks;
}

// The block that holds an instruction an 8086 does not have was stopped
// before it ran: its instructions before that one run, counted, and the run
// stops there. (The emulator runs these few with a count of its own, which
// it is never given again.)
int Cpu8086::finish_before_absent() {
    uc_err error = UC_ERR_OK;
    if (*finishing_ > 0) {
        std::uint32_t from = PcModel::linear(reg16(UC_X86_REG_CS), current_ip());
        error = uc_emu_start(uc_, from, 0xFFFFFFFF, 0, *finishing_);
        instructions_ += *finishing_;
    }
    if (error == UC_ERR_OK) stop("an instruction an 8086 does not have", reg16(UC_X86_REG_CS), absent_at_);
    return error;
}

std::span<const std::uint8_t, 0x10000> Cpu8086::segment() const {
    return machine_.model.memory().subspan(segment_base_).first<0x10000>();
}

void Cpu8086::interrupt(std::uint8_t number) {
    if (stop_ || ended_) {
        uc_emu_stop(uc_);
        return;
    }
    ++interrupts_;
    Registers r = interrupt_registers();
    // INT nn stands two bytes before IP, INT 3 one byte; anything else came
    // from the CPU itself, IP at the instruction that raised it.
    const PcModel& model = machine_.model;
    std::uint32_t at = PcModel::linear(r.cs, r.ip);
    bool int_nn = model.byte(at - 2) == 0xCD && model.byte(at - 1) == number;
    bool int_3 = number == 3 && model.byte(at - 1) == 0xCC;
    if (!int_nn) {
        if (int_3) stop("INT 03h", r.cs, static_cast<std::uint16_t>(r.ip - 1));
        else if (number == 0) stop("divide error", r.cs, r.ip);
        else stop("CPU exception " + hex(number, 2) + "h", r.cs, r.ip);
        return;
    }
    auto int_at = static_cast<std::uint16_t>(r.ip - 2);
    const Registers before_call = r;
    std::uint64_t cells_before = machine_.video.cells_visited();
    Dispatch d = dispatcher_.dispatch(number, r);
    if (d.outcome == Dispatch::Outcome::not_served) {
        stop(d.what, r.cs, int_at);
        return;
    }
    bool spent = charge(call_work + (machine_.video.cells_visited() - cells_before) * cell_work +
                        d.bytes * byte_work + d.host_calls * host_call_work);
    if (number == 0x16) keyboard_called();
    if (number == 0x1A && clock_read(static_cast<std::uint32_t>(r.cx) << 16 | r.dx))
        stop(std::to_string(limits_.clock_ticks) + " clock ticks without a keyboard call", r.cs, int_at);
    else if (spent && number != 0x16 && !(number == 0x1A && limits_.clock_renews_budget))
        stop(budget_spent(), r.cs, int_at);
    // Only what the service changed goes back.
    const std::uint16_t before[] = {before_call.ax, before_call.bx, before_call.cx, before_call.dx,
                                    before_call.di};
    const std::uint16_t after[] = {r.ax, r.bx, r.cx, r.dx, r.di};
    const int ids[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_DI};
    for (std::size_t i = 0; i < std::size(after); ++i)
        if (after[i] != before[i]) uc_reg_write(uc_, ids[i], &after[i]);
    if (r.flags_set) {
        std::uint32_t flags = 0;
        uc_reg_read(uc_, UC_X86_REG_EFLAGS, &flags);
        flags = (flags & ~std::uint32_t{r.flags_set}) | (r.flags & r.flags_set);
        uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags);
    }
    if (d.outcome == Dispatch::Outcome::ended) {
        ended_ = true;
        uc_emu_stop(uc_);
    }
}

}  // namespace folivex
