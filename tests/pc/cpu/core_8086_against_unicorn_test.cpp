// The 8086 interpreter against another CPU, instruction by instruction:
// random streams of the 8086's instructions run on both from the same
// registers and memory, and after each one the registers, IP, the flags
// (less those the 8086 leaves undefined for that instruction) and the
// memory written agree. The other CPU is Unicorn, a later processor in
// 16-bit mode: where the 8086 differs on purpose (PUSH SP, shift counts,
// AAA and AAS across AL's end, IDIV's most negative quotient, a word at
// offset FFFFh), a stream either avoids the case or the case is checked
// against the 8086's own answer.
#include <gtest/gtest.h>

#include <unicorn/unicorn.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "pc/cpu/core_8086.hpp"
#include "pc/cpu/decode_8086.hpp"

namespace folivex {
namespace {

using C = Core8086;

constexpr std::uint32_t memory_size = 0x100000;
constexpr std::uint16_t segments[4] = {0x3000, 0x1000, 0x4000, 0x2000};  // ES CS SS DS
constexpr std::uint32_t code_base = 0x10000;
constexpr std::uint16_t arithmetic = C::CF | C::PF | C::AF | C::ZF | C::SF | C::OF;

const int unicorn_regs[8] = {UC_X86_REG_AX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_BX,
                             UC_X86_REG_SP, UC_X86_REG_BP, UC_X86_REG_SI, UC_X86_REG_DI};
const int unicorn_segs[4] = {UC_X86_REG_ES, UC_X86_REG_CS, UC_X86_REG_SS, UC_X86_REG_DS};

struct Reference {
    uc_engine* uc = nullptr;
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(memory_size);
    int exception = -1;
    // One instruction at a time: a hook stops the CPU where the next
    // instruction starts (a repeated string instruction comes back to its
    // own start until it ends) and keeps that address, the CPU's own IP
    // being behind or ahead after a stop within a block of its code.
    std::uint64_t start = 0, next = 0;
    bool repeats = false;
    int instructions = 0;
    bool ran = false;

    Reference() {
        uc_open(UC_ARCH_X86, UC_MODE_16, &uc);
        uc_mem_map_ptr(uc, 0, memory_size, UC_PROT_ALL, memory.data());
        uc_hook hook;
        uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&on_interrupt), this, 1, 0);
        uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&on_code), this, 1, 0);
    }

    uc_err step(std::uint32_t linear, bool repeated) {
        start = linear;
        repeats = repeated;
        instructions = 0;
        exception = -1;
        ran = true;
        return uc_emu_start(uc, linear, 0xFFFFFFFF, 0, 0);
    }

    static void on_code(uc_engine* uc, std::uint64_t address, std::uint32_t, void* p) {
        auto& self = *static_cast<Reference*>(p);
        if (self.instructions++ > 0 && (!self.repeats || address != self.start)) {
            self.next = address;
            uc_emu_stop(uc);
        }
    }
    ~Reference() { uc_close(uc); }

    static void on_interrupt(uc_engine* uc, std::uint32_t number, void* p) {
        auto& self = *static_cast<Reference*>(p);
        if (self.exception < 0) self.exception = static_cast<int>(number);  // not what its vectoring raises next
        uc_emu_stop(uc);
    }

    std::uint16_t get(int id) const {
        std::uint32_t v = 0;
        uc_reg_read(uc, id, &v);
        return static_cast<std::uint16_t>(v);
    }
    void set(int id, std::uint16_t value) {
        std::uint32_t v = value;
        uc_reg_write(uc, id, &v);
    }
};

struct Interpreter {
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(memory_size);
    // Every byte writable here: the other CPU guards nothing.
    C core{memory.data(), {code_base, 0x10000}, {0, memory_size}, 0, nullptr};
};

// The flags the 8086 defines after the instruction at `code` (prefixes
// skipped), given CL for the shifts.
std::uint16_t defined_flags(const std::uint8_t* code, std::uint8_t cl) {
    while (*code == 0x26 || *code == 0x2E || *code == 0x36 || *code == 0x3E || *code == 0xF2 || *code == 0xF3) ++code;
    std::uint8_t op = code[0];
    int reg = code[1] >> 3 & 7;
    std::uint16_t all = C::kept_flags;
    bool logic_row = op < 0x40 && (op & 7) < 6 && ((op >> 3) == 1 || (op >> 3) == 4 || (op >> 3) == 6);
    bool logic_group = op >= 0x80 && op <= 0x83 && (reg == 1 || reg == 4 || reg == 6);
    if (logic_row || logic_group || op == 0x84 || op == 0x85 || op == 0xA8 || op == 0xA9) return all & ~C::AF;
    if (op == 0xF6 || op == 0xF7) {
        if (reg == 0) return all & ~C::AF;
        if (reg == 4 || reg == 5) return all & ~(C::SF | C::ZF | C::AF | C::PF);
        if (reg >= 6) return all & ~arithmetic;
    }
    if (op >= 0xD0 && op <= 0xD3) {
        unsigned count = op & 2 ? cl : 1;
        unsigned width = op & 1 ? 16 : 8;
        std::uint16_t f = all;
        if (count != 1) f &= ~C::OF;
        if (reg >= 4) f &= ~C::AF;
        if (reg >= 4 && reg != 7 && count > width) f &= ~C::CF;
        return f;
    }
    if (op == 0x27 || op == 0x2F) return all & ~C::OF;
    if (op == 0x37 || op == 0x3F) return all & ~(C::OF | C::SF | C::ZF | C::PF);
    if (op == 0xD4 || op == 0xD5) return all & ~(C::OF | C::AF | C::CF);
    return all;
}

// Whether a stream leaves this instruction out: what changes CS or the
// segments (so that memory stays where both can see it), what calls out
// (INT, ports, HLT), the flags that trap (POPF, IRET), LOCK (which a later
// processor refuses on most instructions), and what an 8086 lacks.
bool left_out(const std::uint8_t* code, const Instruction8086& i) {
    if (!i.on_8086) return true;
    for (int p = 0; p < i.prefixes; ++p)
        if (code[p] == 0xF0) return true;
    std::uint8_t op = code[i.prefixes];
    int reg = code[i.prefixes + 1] >> 3 & 7;
    switch (op) {
    case 0x07: case 0x17: case 0x1F: case 0x8E: case 0xC4: case 0xC5:  // segment loads
    case 0x9A: case 0xEA: case 0xCA: case 0xCB: case 0xCF:               // far transfers
    case 0xCC: case 0xCD: case 0xCE: case 0xF4: case 0x9D:
    case 0x9C:  // PUSHF: a later CPU's top flag bits are its own
    case 0x9B:  // WAIT: the other CPU does not stop after it
    case 0xE4: case 0xE5: case 0xE6: case 0xE7: case 0xEC: case 0xED: case 0xEE: case 0xEF:
        return true;
    case 0xFF: return reg == 3 || reg == 5;
    default: return false;
    }
}

// A relative jump into its own bytes or the JMP $ after them.
bool jumps_into_itself(const std::uint8_t* code, const Instruction8086& i) {
    std::uint8_t op = code[i.prefixes];
    int d = 0;
    if ((op >= 0x70 && op <= 0x7F) || (op >= 0xE0 && op <= 0xE3) || op == 0xEB) d = static_cast<std::int8_t>(code[i.prefixes + 1]);
    else if (op == 0xE8 || op == 0xE9) d = static_cast<std::int16_t>(code[i.prefixes + 1] | code[i.prefixes + 2] << 8);
    else return false;
    return d != 0 && d >= -i.length - 1 && d <= 1;
}

std::string describe(const std::uint8_t* code, int length, const C& before) {
    std::ostringstream s;
    s << std::hex << "bytes";
    for (int i = 0; i < length; ++i) s << ' ' << int{code[i]};
    s << " at IP " << before.ip << "; AX " << before.reg[0] << " CX " << before.reg[1] << " DX " << before.reg[2]
      << " BX " << before.reg[3] << " SP " << before.reg[4] << " BP " << before.reg[5] << " SI " << before.reg[6]
      << " DI " << before.reg[7] << " flags " << before.flags();
    return s.str();
}

TEST(Core8086AgainstUnicorn, RandomStreamsAgreeInstructionByInstruction) {
    auto other = std::make_unique<Reference>();
    Interpreter mine;
    std::mt19937 random(8086);
    auto word = [&] { return static_cast<std::uint16_t>(random()); };
    for (std::uint32_t i = 0; i < memory_size; ++i) other->memory[i] = mine.memory[i] = static_cast<std::uint8_t>(random());

    auto fresh_state = [&] {
        for (int r = 0; r < 8; ++r) mine.core.reg[r] = word();
        mine.core.reg[C::SP] = static_cast<std::uint16_t>(0x8000 | (word() & 0x3FFE));
        for (int s = 0; s < 4; ++s) mine.core.seg[s] = segments[s];
        mine.core.set_flags(word() & ~(C::TF));
        mine.core.ip = word();
    };
    auto copy_state = [&](Reference& ref) {
        for (int r = 0; r < 8; ++r) ref.set(unicorn_regs[r], mine.core.reg[r]);
        for (int s = 0; s < 4; ++s) ref.set(unicorn_segs[s], mine.core.seg[s]);
        ref.set(UC_X86_REG_EFLAGS, mine.core.flags());
        ref.set(UC_X86_REG_IP, mine.core.ip);
    };
    fresh_state();
    static std::array<std::uint8_t, 0x10000> window;

    int compared = 0, faults = 0;
    std::string recent[32];
    for (int step = 0; step < 40'000; ++step) {
        Reference& ref = *other;
        C& core = mine.core;
        // Away from the stack's and the segment's ends, where the 8086's
        // words wrap and the other CPU's do not.
        if (core.reg[C::SP] < 0x10 || core.reg[C::SP] > 0xFFF0 || (core.reg[C::SP] & 1)) core.reg[C::SP] = 0x8000;
        if (core.ip > 0xFFE0) core.ip = 0x100;
        // The next instruction: random bytes until they are one a stream keeps.
        std::uint8_t code[20];
        Instruction8086 decoded;
        do {
            for (auto& b : code) b = static_cast<std::uint8_t>(random());
            std::memcpy(window.data() + core.ip, code, sizeof code);
            decoded = decode_8086(window, core.ip);
        } while (left_out(code, decoded) || decoded.length > 15 || jumps_into_itself(code, decoded));
        // A JMP $ after it ends the other CPU's block of code there.
        code[decoded.length] = 0xEB;
        code[decoded.length + 1] = 0xFE;
        int at = decoded.prefixes;
        std::uint8_t op = code[at];
        bool repeated = (op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF);
        bool rep = false;
        for (int p = 0; p < at; ++p) rep = rep || code[p] == 0xF2 || code[p] == 0xF3;
        // Within the other CPU's reach: shift counts it does not mask
        // differently, repeats that end soon, and AAA and AAS where AL does
        // not carry into AH (the 8086 keeps them apart).
        if (op >= 0xD2 && op <= 0xD3) core.reg[C::CX] &= 0xFF1F;
        if (repeated && rep) core.reg[C::CX] &= 0x00FF;
        if (repeated) core.reg[C::SI] &= 0x7FFE, core.reg[C::DI] &= 0x7FFE;  // no word at FFFFh
        if (op == 0x37 && (core.reg[C::AX] & 0xFF) >= 0xFA) core.reg[C::AX] &= 0xFF0F;
        if (op == 0x3F && (core.reg[C::AX] & 0xFF) < 6) core.reg[C::AX] |= 0x0080;
        if (op == 0x54) continue;  // PUSH SP: below
        copy_state(ref);
        std::uint32_t linear = code_base + core.ip;
        std::memcpy(mine.memory.data() + linear, code, sizeof code);
        uc_mem_write(ref.uc, linear, code, sizeof code);
        // What the other CPU translated of the bytes there before is forgotten.
        // (It has none before its first run, and would fail to look.)
        if (ref.ran) uc_ctl_remove_cache(ref.uc, linear - 16, linear + sizeof code);

        const C before = core;
        std::uint8_t cl = static_cast<std::uint8_t>(core.reg[C::CX]);

        C::Event e = core.run(1);
        // A JMP $ where this CPU went, so that the other stops there too and
        // translates no random bytes (which it may not survive).
        std::uint32_t went = code_base + core.ip;
        // An instruction that lands on its own bytes or rewrites them (the
        // other CPU would start it again) is not compared: both go on from
        // this CPU's registers and memory.
        bool next = went == linear + decoded.length;
        bool over_itself = !next && went + 2 > linear && went < linear + decoded.length + 2;
        bool rewrites_itself = std::memcmp(mine.memory.data() + linear, code, decoded.length + 2) != 0;
        if (e.kind != C::Event::Kind::stop && (over_itself || rewrites_itself)) {
            other = std::make_unique<Reference>();
            other->memory = mine.memory;
            continue;
        }
        if (e.kind != C::Event::Kind::stop && !next) {
            const std::uint8_t stay[] = {0xEB, 0xFE};
            for (int i = 0; i < 2; ++i) mine.memory[went + i] = stay[i];
            uc_mem_write(ref.uc, went, stay, 2);
            if (ref.ran) uc_ctl_remove_cache(ref.uc, went - 16, went + 2);
        }
        uc_err error = ref.step(linear, repeated && rep);
        std::string what = describe(code, decoded.length, before);
        ASSERT_EQ(error, UC_ERR_OK) << what;
        if (e.kind == C::Event::Kind::stop) {
            ASSERT_EQ(e.what, "divide error") << what;
            bool idiv = (op == 0xF6 || op == 0xF7) && (code[at + 1] >> 3 & 7) == 7;
            // The 8086 refuses the most negative quotient; a later CPU gives it.
            if (!(idiv && ref.exception == -1)) {
                EXPECT_NE(ref.exception, -1) << what;
            }
            ++faults;
            // Both start again from the same registers and memory, the
            // other CPU afresh (its exception went on into the vectors).
            other = std::make_unique<Reference>();
            other->memory = mine.memory;
            fresh_state();
            continue;
        }
        ASSERT_EQ(ref.exception, -1) << what;
        for (int r = 0; r < 8; ++r) {
            ASSERT_EQ(core.reg[r], ref.get(unicorn_regs[r])) << "register " << r << ": " << what;
        }
        ASSERT_EQ(code_base + core.ip, ref.next) << what;
        std::uint16_t mask = defined_flags(code, cl);
        ASSERT_EQ(core.flags() & mask, ref.get(UC_X86_REG_EFLAGS) & mask) << std::hex << "mask " << mask << ": " << what;
        // Memory, every few instructions (a hook on the other CPU's writes
        // would change the flags it gives after a shift in memory).
        recent[step % std::size(recent)] = what;
        // A word at offset FFFFh: the 8086 puts its high byte at the
        // segment's first, a later CPU past the segment's end.
        for (std::uint16_t segment : segments) {
            std::uint32_t first = std::uint32_t{segment} << 4;
            if (mine.memory[first] != ref.memory[first] || mine.memory[first + 0x10000] != ref.memory[first + 0x10000]) {
                ref.memory[first] = mine.memory[first];
                ref.memory[first + 0x10000] = mine.memory[first + 0x10000];
            }
        }
        if (step % std::size(recent) == 0 && std::memcmp(mine.memory.data(), ref.memory.data(), memory_size) != 0) {
            std::uint32_t a = 0;
            while (mine.memory[a] == ref.memory[a]) ++a;
            std::string last;
            for (const auto& r : recent) last += r + "\n";
            FAIL() << std::hex << "memory at " << a << " differs, after one of:\n" << last;
        }
        ++compared;
    }
    EXPECT_GT(compared, 30'000);
    EXPECT_GT(faults, 0);
}

// The interpreter and the table of the 8086's instructions agree on what an
// 8086 lacks: on random bytes, the interpreter stops at the instruction's
// first byte exactly where the table finds one (the three 0Fh opcodes that
// no processor has as invalid opcodes), and runs the others.
TEST(Core8086, StopsWhereTheTableFindsAnInstructionAnEightySixLacks) {
    std::vector<std::uint8_t> memory(memory_size);
    std::mt19937 random(86);
    static std::array<std::uint8_t, 0x10000> window;
    int absent = 0;
    for (int i = 0; i < 20'000; ++i) {
        C core{memory.data(), {code_base, 0x10000}, {0, memory_size}, 0, nullptr};
        for (int s = 0; s < 4; ++s) core.seg[s] = 0x1000;
        core.reg[C::SP] = 0x8000;
        core.reg[C::CX] = 0;  // no repeats
        core.ip = 0x100;
        for (int b = 0; b < 20; ++b) window[0x100 + b] = memory[code_base + 0x100 + b] = static_cast<std::uint8_t>(random());
        Instruction8086 decoded = decode_8086(window, 0x100);
        if (decoded.prefixes > 14) continue;
        C::Event e = core.run(1);
        std::uint8_t op = window[0x100 + decoded.prefixes];
        std::string what = describe(window.data() + 0x100, decoded.length, core);
        if (decoded.on_8086) {
            EXPECT_NE(e.what, "an instruction an 8086 does not have") << what;
            continue;
        }
        ++absent;
        std::uint8_t next = window[0x100 + decoded.prefixes + 1];
        bool invalid = op == 0x0F && (next == 0x0B || next == 0xB9 || next == 0xFF);
        EXPECT_EQ(e.what, invalid ? "invalid opcode" : "an instruction an 8086 does not have") << what;
        EXPECT_EQ(e.ip, 0x100) << what;
    }
    EXPECT_GT(absent, 1'000);
}

// Where the 8086 itself differs from later processors, its own answers.
TEST(Core8086, KeepsTheEightySixsOwnBehaviours) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> code;
        std::uint16_t ax, cx, sp;
        std::uint16_t want_ax;
        std::uint16_t want_top_of_stack;  // the word at SS:SP after, where it counts
    } cases[] = {
        {"PUSH SP pushes the new SP", {0x54}, 0, 0, 0x100, 0, 0x00FE},
        {"SHL by 33 is not SHL by 1", {0xD3, 0xE0}, 0x8001, 33, 0x100, 0x0000, 0},
        {"SHR by 32 is not SHR by 0", {0xD3, 0xE8}, 0xFFFF, 32, 0x100, 0x0000, 0},
        {"AAA adds 6 to AL alone", {0x37}, 0x01FB, 0, 0x100, 0x0201, 0},
        {"PUSHF gives the top four bits as ones", {0x9C}, 0, 0, 0x100, 0, 0xF002},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> memory(memory_size);
        C core{memory.data(), {code_base, 0x10000}, {0, 0}, 0, nullptr};
        std::memcpy(memory.data() + code_base + 0x100, c.code.data(), c.code.size());
        for (int s = 0; s < 4; ++s) core.seg[s] = 0x1000;
        core.ip = 0x100;
        core.reg[C::AX] = c.ax;
        core.reg[C::CX] = c.cx;
        core.reg[C::SP] = c.sp;
        core.set_flags(0);
        C::Event e = core.run(1);
        EXPECT_EQ(e.kind, C::Event::Kind::limit) << c.what << ": " << e.what;
        EXPECT_EQ(core.reg[C::AX], c.want_ax) << c.what;
        if (c.want_top_of_stack) {
            std::uint32_t top = code_base + core.reg[C::SP];
            EXPECT_EQ(memory[top] | memory[top + 1] << 8, c.want_top_of_stack) << c.what;
        }
    }
}

}  // namespace
}  // namespace folivex
