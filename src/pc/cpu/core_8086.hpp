// An 8086 processor: its registers and flags, and an interpreter that
// decodes and executes its instructions one by one over the first megabyte
// of a machine's memory. It is the 8086 itself, not a later processor:
// PUSH SP pushes the new SP, shift and rotate counts are not masked, a
// word at offset FFFFh takes its high byte from offset 0 of the segment,
// the flags' top four bits read as ones, IDIV's quotient stops short of the
// most negative number, and the opcodes and encodings an 8086 lacks (the
// 186's and 386's additions, the coprocessor's escapes, the undocumented
// forms; the tests hold them to a table of their own) stop the run where they
// stand.
//
// The memory it may write is two windows (the program's segment and the
// video memory); it executes only in the first. Whatever the core does not
// serve itself ends a run of it with an event: an INT nn for the
// interrupt dispatcher, or a stop with what happened and where (the
// instruction's first byte, prefixes included, except where a stop names
// the instruction after it). An IN is asked of the ports given; anything
// else about the machine is the caller's.
#pragma once

#include <cstdint>
#include <string>

namespace folivex {

class Core8086 {
public:
    // The registers in the order of their encoding.
    enum Reg16 { AX, CX, DX, BX, SP, BP, SI, DI };
    enum Seg { ES, CS, SS, DS };

    static constexpr std::uint16_t CF = 0x0001, PF = 0x0004, AF = 0x0010, ZF = 0x0040, SF = 0x0080,
                                   TF = 0x0100, IF = 0x0200, DF = 0x0400, OF = 0x0800;
    // The bits an 8086's flags register keeps; the others read as ones
    // (bits 12 to 15, bit 1) or zeros (bits 3 and 5).
    static constexpr std::uint16_t kept_flags = 0x0FD5;
    static constexpr std::uint16_t fixed_flags = 0xF002;

    struct Window {
        std::uint32_t base = 0;
        std::uint32_t size = 0;
        bool holds(std::uint32_t linear) const { return linear - base < size; }
    };

    class Ports {
    public:
        // The value read from `port` (size 1 or 2); false: the port is not
        // served, and the run stops.
        virtual bool in(std::uint16_t port, int size, std::uint16_t& value) = 0;

    protected:
        ~Ports() = default;
    };

    struct Event {
        enum class Kind { limit, interrupt, stop };
        Kind kind = Kind::limit;
        std::uint8_t number = 0;  // INT nn's
        std::string what;         // a stop's
        std::uint16_t cs = 0, ip = 0;  // a stop's place
    };

    // `memory`: the first megabyte. The program executes in `code` and
    // writes in `code` and `video`; a push at SP 0 or 1 with SS at
    // `stack_segment` stops the run.
    Core8086(std::uint8_t* memory, Window code, Window video, std::uint16_t stack_segment, Ports* ports)
        : memory_(memory), code_(code), video_(video), stack_segment_(stack_segment), ports_(ports) {}

    // Runs until `limit` instructions have run (each repetition of a
    // repeated string instruction counts as one) or an event ends it; an
    // INT nn has run (IP after it) when it ends the run.
    const Event& run(std::uint64_t limit);
    // What the last run executed.
    std::uint64_t executed() const { return executed_; }

    std::uint16_t reg[8] = {};
    std::uint16_t seg[4] = {};
    std::uint16_t ip = 0;

    std::uint16_t flags() const { return flags_; }
    void set_flags(std::uint16_t value) {
        flags_ = static_cast<std::uint16_t>((value & kept_flags) | fixed_flags);
    }

private:
    struct Fault {
        std::string what;
        bool after = false;  // the place is IP after the instruction
    };
    struct Address {
        std::uint32_t base;  // the segment's linear base
        std::uint16_t offset;
    };

    bool step();

    [[noreturn]] void fault(std::string what, bool after = false);
    [[noreturn]] void absent();

    std::uint8_t fetch8() { return memory_[(seg_base(CS) + ip++) & 0xFFFFF]; }
    std::uint16_t fetch16() {
        std::uint16_t low = fetch8();
        return static_cast<std::uint16_t>(low | fetch8() << 8);
    }

    std::uint32_t seg_base(int s) const { return std::uint32_t{seg[s]} << 4; }

    std::uint8_t read8(std::uint32_t linear);
    void write8(std::uint32_t linear, std::uint8_t value);
    std::uint8_t read8(Address a) { return read8(a.base + a.offset); }
    void write8(Address a, std::uint8_t value) { write8(a.base + a.offset, value); }
    std::uint16_t read16(Address a);
    void write16(Address a, std::uint16_t value);

    // 8-bit register n: AL CL DL BL AH CH DH BH.
    std::uint8_t get8(int n) const {
        return static_cast<std::uint8_t>(n < 4 ? reg[n] : reg[n - 4] >> 8);
    }
    void set8(int n, std::uint8_t v) {
        if (n < 4) reg[n] = static_cast<std::uint16_t>((reg[n] & 0xFF00) | v);
        else reg[n - 4] = static_cast<std::uint16_t>((reg[n - 4] & 0x00FF) | v << 8);
    }

    // The ModR/M byte just fetched, decoded: a register or an address.
    void modrm();
    std::uint8_t rm8();
    std::uint16_t rm16();
    void set_rm8(std::uint8_t v);
    void set_rm16(std::uint16_t v);
    Address data(std::uint16_t offset) const { return {seg_base(override_ >= 0 ? override_ : DS), offset}; }

    void push(std::uint16_t v);
    std::uint16_t pop();

    template <class T> T alu(int op, T a, T b);
    template <int A> void alu_row(int form);
    template <class T> T inc_dec(T a, bool dec);
    template <class T> T shift(int op, T a, unsigned count);
    template <class T> void set_szp(T r);
    bool condition(int code) const;
    void group3_8();
    void group3_16();
    bool string_op(std::uint8_t opcode);
    void interrupt_to(std::uint8_t number);
    void far_jump(std::uint16_t cs, std::uint16_t offset);

    std::uint8_t* memory_;
    Window code_, video_;
    std::uint16_t stack_segment_;
    Ports* ports_;
    std::uint16_t flags_ = fixed_flags;

    // The instruction under way.
    std::uint16_t start_ip_ = 0;
    int override_ = -1;  // a segment override, or -1
    int rep_ = 0;        // 0, 0xF2 or 0xF3
    std::uint8_t modrm_ = 0;
    bool rm_is_reg_ = false;
    Address ea_{};

    std::uint64_t executed_ = 0;
    Event event_;
};

}  // namespace folivex
