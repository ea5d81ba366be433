/*
 * Interprets 8086 instructions on memory_, the registers and flags_. run() calls step() until the
 * limit is reached, an INT ends the run or a Fault is thrown, and reports which of these it was in
 * event_. step() reads the prefixes and the opcode and carries the instruction out. Where an
 * instruction has a ModRM byte, modrm() must come before the rm8, rm16, set_rm8 and set_rm16
 * calls, because it leaves the operand's place in modrm_, rm_is_reg_ and ea_ for reading and
 * writing back. Registers and memory stay as they are between runs, so the next run() goes on from
 * CS:IP.
 */
#include "pc/cpu/core_8086.hpp"

#include <array>
#include <cstdio>

namespace folivex {

namespace {

// The first linear address past the 1 MB. A read there is a fault and does not wrap to address 0:
// FFFF0h + 10h = 100000h is refused.
constexpr std::uint32_t memory_end = 0x100000;

// PF for each byte value with an even number of 1 bits, worked out at compile time: 03h has two
// bits and gives PF, 07h has three and gives 0.
constexpr std::array<std::uint8_t, 256> parity = [] {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) {
        int bits = 0;
        for (int b = i; b; b >>= 1) bits += b & 1;
        p[i] = bits % 2 ? 0 : Core8086::PF;
    }
    return p;
}();

std::string hex(std::uint32_t value, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "%0*X", digits, value);
    return s;
}

template <class T> constexpr unsigned bits_of = sizeof(T) * 8;
// The top bit of the operand: 80h for a byte, 8000h for a word. bits_of is also the number of the
// bit that receives the carry in a 32-bit sum, 8 or 16.
template <class T> constexpr std::uint32_t sign_of = 1u << (bits_of<T> - 1);

}  // namespace

// The helpers of the instruction loop, inlined into it; the stops, cold.
#define HOT [[gnu::always_inline]] inline
#define COLD [[gnu::cold, gnu::noinline]]

// These lists of case labels leave out the last colon, which the place of use writes. ALU_ROW
// takes six opcodes of a row of eight: four with a ModRM byte and two with an immediate. The other
// two of the row are segment pushes and pops, prefixes or decimal adjustments and have their own
// cases.
#define FOUR(b) case (b): case (b) + 1: case (b) + 2: case (b) + 3
#define EIGHT(b) FOUR(b): FOUR((b) + 4)
#define ALU_ROW(b) FOUR(b): case (b) + 4: case (b) + 5

// The throw leaves the instruction where it stands, and what it has already changed is not undone.
// `after` chooses the address that run() reports: the start of the instruction, or the place that
// CS:IP has reached.
COLD void Core8086::fault(std::string what, bool after) { throw Fault{std::move(what), after}; }
COLD void Core8086::absent() { fault("an instruction an 8086 does not have"); }

HOT std::uint8_t Core8086::read8(std::uint32_t linear) {
    if (linear >= memory_end) fault("read from " + hex(linear, 5) + "h, outside memory,");
    return memory_[linear];
}

// Writing is narrower than reading, which may go anywhere below 1 MB. No test against memory_end
// is made here, so code_ and video_ must lie within memory.
HOT void Core8086::write8(std::uint32_t linear, std::uint8_t value) {
    if (!code_.holds(linear) && !video_.holds(linear))
        fault("write to " + hex(linear, 5) + "h, outside the program's segment and video memory,");
    memory_[linear] = value;
}

HOT std::uint16_t Core8086::read16(Address a) {
    std::uint32_t low = a.base + a.offset;
    // At offset FFFFh the high byte is the segment's first.
    std::uint32_t high = a.offset == 0xFFFF ? a.base : low + 1;
    if (low >= memory_end || high >= memory_end) fault("read from " + hex(low, 5) + "h, outside memory,");
    return static_cast<std::uint16_t>(memory_[low] | memory_[high] << 8);
}

HOT void Core8086::write16(Address a, std::uint16_t value) {
    std::uint32_t low = a.base + a.offset;
    std::uint32_t high = a.offset == 0xFFFF ? a.base : low + 1;
    auto writable = [&](std::uint32_t at) { return code_.holds(at) || video_.holds(at); };
    // Both bytes are tested before either is stored, so a refused word leaves memory as it was,
    // even when just one half lies outside.
    if (!writable(low) || !writable(high))
        fault("write to " + hex(low, 5) + "h, outside the program's segment and video memory,");
    memory_[low] = static_cast<std::uint8_t>(value);
    memory_[high] = static_cast<std::uint8_t>(value >> 8);
}

// Takes the ModRM byte apart: mod in the top two bits, a register or operation number in the
// middle three, r/m in the low three. With 46h FEh, mod is 1 and r/m is 6, so the operand is at
// SS:BP - 2; BP = 0100h gives offset 00FEh. It fetches the displacement too, so an immediate can
// be fetched only after it.
HOT void Core8086::modrm() {
    modrm_ = fetch8();
    int mod = modrm_ >> 6;
    if (mod == 3) {
        rm_is_reg_ = true;
        return;
    }
    rm_is_reg_ = false;
    int base = DS;
    std::uint16_t offset = 0;
    switch (modrm_ & 7) {
    case 0: offset = static_cast<std::uint16_t>(reg[BX] + reg[SI]); break;
    case 1: offset = static_cast<std::uint16_t>(reg[BX] + reg[DI]); break;
    case 2: offset = static_cast<std::uint16_t>(reg[BP] + reg[SI]); base = SS; break;
    case 3: offset = static_cast<std::uint16_t>(reg[BP] + reg[DI]); base = SS; break;
    case 4: offset = reg[SI]; break;
    case 5: offset = reg[DI]; break;
    case 6:
        // With mod 0 this r/m value means a bare 16-bit address in DS. A plain [BP] therefore has
        // to be written with a displacement of 0.
        if (mod == 0) offset = fetch16();
        else offset = reg[BP], base = SS;
        break;
    default: offset = reg[BX]; break;
    }
    // The cast to 16 bits makes an address wrap within its segment. The byte displacement is
    // signed; the word needs no sign, as adding FFFEh modulo 64 KB is the same as taking 2 away.
    if (mod == 1) offset = static_cast<std::uint16_t>(offset + static_cast<std::int8_t>(fetch8()));
    else if (mod == 2) offset = static_cast<std::uint16_t>(offset + fetch16());
    // A prefix takes the place of DS and also of the SS that goes with BP. Base and offset are
    // fixed here, so an instruction may change the registers they came from and still reach the
    // same operand.
    ea_ = {seg_base(override_ >= 0 ? override_ : base), offset};
}

HOT std::uint8_t Core8086::rm8() { return rm_is_reg_ ? get8(modrm_ & 7) : read8(ea_); }
HOT std::uint16_t Core8086::rm16() { return rm_is_reg_ ? reg[modrm_ & 7] : read16(ea_); }
HOT void Core8086::set_rm8(std::uint8_t v) {
    if (rm_is_reg_) set8(modrm_ & 7, v);
    else write8(ea_, v);
}
HOT void Core8086::set_rm16(std::uint16_t v) {
    if (rm_is_reg_) reg[modrm_ & 7] = v;
    else write16(ea_, v);
}

HOT void Core8086::push(std::uint16_t v) {
    // While SS is stack_segment_, a push that would carry SP below 0 is a fault: from SP = 2 the
    // word goes to offset 0, and from SP = 0 the next one is refused. With another SS, SP wraps
    // round to FFFEh.
    if (seg[SS] == stack_segment_ && reg[SP] <= 1) fault("the stack ran out of its segment");
    auto sp = static_cast<std::uint16_t>(reg[SP] - 2);
    write16({seg_base(SS), sp}, v);
    // SP moves only after the write has succeeded, so a fault in write16 leaves it unchanged.
    reg[SP] = sp;
}

HOT std::uint16_t Core8086::pop() {
    std::uint16_t v = read16({seg_base(SS), reg[SP]});
    reg[SP] = static_cast<std::uint16_t>(reg[SP] + 2);
    return v;
}

// Sets SF, ZF and PF from a result already cut to its size and keeps the other flags. PF looks at
// the low byte alone, for words too: 0100h gives PF, because its low byte is 0.
template <class T> HOT void Core8086::set_szp(T r) {
    flags_ = static_cast<std::uint16_t>((flags_ & ~(SF | ZF | PF)) | parity[r & 0xFF] | (r == 0 ? ZF : 0) |
                                        (r & sign_of<T> ? SF : 0));
}

// ADD OR ADC SBB AND SUB XOR CMP.
template <class T> HOT T Core8086::alu(int op, T a, T b) {
    std::uint32_t r = 0;
    std::uint16_t f = 0;
    std::uint32_t carry = flags_ & CF;
    switch (op) {
    case 0:
    case 2:
        // The sum is made in 32 bits so that the carry can be seen. For bytes, FFh + 01h = 100h
        // has bit 8 set and gives CF, and the carry out of the low four bits gives AF. 7Fh + 01h =
        // 80h gives OF, since both operands differ from the result in the sign bit.
        r = std::uint32_t{a} + b + (op == 2 ? carry : 0);
        if (r >> bits_of<T> & 1) f |= CF;
        if ((a ^ b ^ r) & 0x10) f |= AF;
        if ((a ^ r) & (b ^ r) & sign_of<T>) f |= OF;
        break;
    case 3:
    case 5:
    case 7:
        // A borrow wraps the 32-bit value and so sets the same bit as a carry: 03h - 05h is
        // FFFFFFFEh, which gives CF and the byte FEh. OF needs operands of different signs and a
        // result whose sign is not that of `a`.
        r = std::uint32_t{a} - b - (op == 3 ? carry : 0);
        if (r >> bits_of<T> & 1) f |= CF;
        if ((a ^ b ^ r) & 0x10) f |= AF;
        if ((a ^ b) & (a ^ r) & sign_of<T>) f |= OF;
        break;
    // The three logical operations leave `f` at 0, which clears CF, AF and OF below.
    case 1: r = a | b; break;
    case 4: r = a & b; break;
    default: r = a ^ b; break;
    }
    auto result = static_cast<T>(r);
    flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | AF | OF)) | f);
    set_szp(result);
    return result;
}

// CF is left alone, unlike in an addition of 1, so that a loop can count with INC or DEC between
// the steps of a long ADC or SBB.
template <class T> HOT T Core8086::inc_dec(T a, bool dec) {
    auto r = static_cast<T>(dec ? a - 1 : a + 1);
    std::uint16_t f = 0;
    // Overflow happens at one value in each direction: 7Fh to 80h going up, 80h to 7Fh going down,
    // for bytes. AF below is the carry or borrow of the low four bits, as in 0Fh to 10h and back.
    if (dec ? a == sign_of<T> : r == sign_of<T>) f |= OF;
    if ((r & 0xF) == (dec ? 0xF : 0)) f |= AF;
    flags_ = static_cast<std::uint16_t>((flags_ & ~(AF | OF)) | f);
    set_szp(r);
    return r;
}

// ROL ROR RCL RCR SHL SHR - SAR, one bit at a time as the 8086 does, the
// count unmasked.
template <class T> T Core8086::shift(int op, T a, unsigned count) {
    // A count of 0 must leave every flag as it was, CF and OF included.
    if (count == 0) return a;
    constexpr std::uint32_t sign = sign_of<T>;
    std::uint32_t v = a;
    bool cf = flags_ & CF;
    bool of = false;
    for (unsigned i = 0; i < count; ++i) {
        bool msb = v & sign;
        switch (op) {
        case 0:
            cf = msb;
            // `v` has 32 bits, so the mask, FFh or FFFFh, takes off the bit pushed out at the top.
            // ROL of 81h gives 03h with CF set; the new top bit, 0, differs from CF and sets OF.
            v = (v << 1 | cf) & (sign * 2 - 1);
            of = ((v & sign) != 0) != cf;
            break;
        case 1:
            cf = v & 1;
            v = v >> 1 | (cf ? sign : 0);
            // OF tells whether the two top bits of the result differ: 01h becomes 80h and sets it.
            of = ((v ^ v << 1) & sign) != 0;
            break;
        case 2: {
            // CF is part of the ring, 9 bits for a byte and 17 for a word. The bit going out has
            // to wait in `out` until the old CF has come in at the other end.
            bool out = msb;
            v = (v << 1 | cf) & (sign * 2 - 1);
            cf = out;
            of = ((v & sign) != 0) != cf;
            break;
        }
        case 3: {
            // This is settled before the shift: CF is about to become the top bit and the old top
            // bit the one below it, so the two top bits of the result differ exactly when these
            // do.
            of = msb != cf;
            bool out = v & 1;
            v = v >> 1 | (cf ? sign : 0);
            cf = out;
            break;
        }
        case 4:
            cf = msb;
            v = (v << 1) & (sign * 2 - 1);
            of = ((v & sign) != 0) != cf;
            break;
        case 5:
            // A single SHR sets OF to the old top bit. With a larger count the last step decides:
            // 80h shifted by 2 has a top bit of 0 at the second step, so OF ends clear.
            of = msb;
            cf = v & 1;
            v >>= 1;
            break;
        // Operation 7. step() has already refused 6, which would otherwise end up here. The sign
        // bit is put back at each step: F0h becomes F8h.
        default:
            of = false;
            cf = v & 1;
            v = v >> 1 | (v & sign);
            break;
        }
    }
    auto r = static_cast<T>(v);
    flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | OF)) | (cf ? CF : 0) | (of ? OF : 0));
    // The four rotations touch only CF and OF. The shifts also set SF, ZF and PF from the result
    // and clear AF.
    if (op >= 4) {
        flags_ = static_cast<std::uint16_t>(flags_ & ~AF);
        set_szp(r);
    }
    return r;
}

// `code` is the low half of the opcodes 70h to 7Fh. Its upper three bits choose a test and its
// lowest bit turns the answer round.
HOT bool Core8086::condition(int code) const {
    bool r = false;
    bool sf_ne_of = ((flags_ & SF) != 0) != ((flags_ & OF) != 0);
    switch (code >> 1) {
    case 0: r = flags_ & OF; break;
    case 1: r = flags_ & CF; break;
    case 2: r = flags_ & ZF; break;
    case 3: r = flags_ & (CF | ZF); break;
    case 4: r = flags_ & SF; break;
    case 5: r = flags_ & PF; break;
    case 6: r = sf_ne_of; break;
    default: r = (flags_ & ZF) || sf_ne_of; break;
    }
    // For 75h the code is 5: the test is number 2, ZF, and the low bit is 1. With ZF clear, `r` is
    // false and differs from 1, so the jump is taken.
    return r != (code & 1);
}

// F6h: TEST NOT NEG MUL IMUL DIV IDIV on a byte.
void Core8086::group3_8() {
    // Operation 1 never gets here, as step() refuses it first; the default below is IDIV alone.
    int op = (modrm_ >> 3) & 7;
    std::uint8_t v = rm8();
    switch (op) {
    case 0: alu<std::uint8_t>(4, v, fetch8()); break;
    case 2: set_rm8(static_cast<std::uint8_t>(~v)); break;
    // NEG is 0 - v, so CF is set for any value but 0, and 80h stays 80h with OF set.
    case 3: set_rm8(alu<std::uint8_t>(5, 0, v)); break;
    case 4: {
        reg[AX] = static_cast<std::uint16_t>(get8(0) * v);
        // CF and OF tell that AH is needed: 10h * 10h = 0100h sets both, 0Fh * 11h = 00FFh
        // neither.
        bool high = reg[AX] >> 8;
        flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | OF)) | (high ? CF | OF : 0));
        break;
    }
    case 5: {
        int r = static_cast<std::int8_t>(get8(0)) * static_cast<std::int8_t>(v);
        reg[AX] = static_cast<std::uint16_t>(r);
        // For the signed product the question is whether AL alone, sign-extended, would give it.
        // 40h * 02h = 0080h sets both flags although AH is 0, because 80h as a signed byte is
        // -128.
        bool wide = r != static_cast<std::int8_t>(r);
        flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | OF)) | (wide ? CF | OF : 0));
        break;
    }
    case 6: {
        // A quotient that does not fit in AL is the same error as a zero divisor: 0400h / 04h =
        // 100h faults. The zero test comes first because it guards the division beside it.
        if (v == 0 || reg[AX] / v > 0xFF) fault("divide error");
        auto q = static_cast<std::uint8_t>(reg[AX] / v);
        auto rem = static_cast<std::uint8_t>(reg[AX] % v);
        reg[AX] = static_cast<std::uint16_t>(rem << 8 | q);
        break;
    }
    default: {
        int d = static_cast<std::int8_t>(v);
        int n = static_cast<std::int16_t>(reg[AX]);
        if (d == 0) fault("divide error");
        int q = n / d;
        // A quotient of -128 is refused as on the 8086; later processors accept it. C++ division
        // rounds towards zero as IDIV does, and the remainder takes the sign of the dividend: -7 /
        // 2 gives -3 and -1, so AX becomes FFFDh.
        if (q > 127 || q < -127) fault("divide error");
        int rem = n % d;
        reg[AX] = static_cast<std::uint16_t>((rem & 0xFF) << 8 | (q & 0xFF));
        break;
    }
    }
}

// F7h: the same on a word, with DX:AX.
void Core8086::group3_16() {
    int op = (modrm_ >> 3) & 7;
    std::uint16_t v = rm16();
    switch (op) {
    case 0: alu<std::uint16_t>(4, v, fetch16()); break;
    case 2: set_rm16(static_cast<std::uint16_t>(~v)); break;
    case 3: set_rm16(alu<std::uint16_t>(5, 0, v)); break;
    case 4: {
        // Widened before the multiplication, since FFFFh * FFFFh = FFFE0001h does not fit in the
        // signed int that two 16-bit values would be promoted to.
        std::uint32_t r = std::uint32_t{reg[AX]} * v;
        reg[AX] = static_cast<std::uint16_t>(r);
        reg[DX] = static_cast<std::uint16_t>(r >> 16);
        flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | OF)) | (reg[DX] ? CF | OF : 0));
        break;
    }
    case 5: {
        std::int32_t r = std::int32_t{static_cast<std::int16_t>(reg[AX])} * static_cast<std::int16_t>(v);
        reg[AX] = static_cast<std::uint16_t>(r);
        reg[DX] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(r) >> 16);
        bool wide = r != static_cast<std::int16_t>(r);
        flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | OF)) | (wide ? CF | OF : 0));
        break;
    }
    case 6: {
        std::uint32_t n = std::uint32_t{reg[DX]} << 16 | reg[AX];
        if (v == 0 || n / v > 0xFFFF) fault("divide error");
        reg[AX] = static_cast<std::uint16_t>(n / v);
        reg[DX] = static_cast<std::uint16_t>(n % v);
        break;
    }
    default: {
        // 64 bits are needed for 80000000h / FFFFh, which is -2147483648 / -1: the quotient
        // overflows 32 bits, but here it is worked out and then refused by the range test.
        std::int64_t d = static_cast<std::int16_t>(v);
        std::int64_t n = static_cast<std::int32_t>(std::uint32_t{reg[DX]} << 16 | reg[AX]);
        if (d == 0) fault("divide error");
        std::int64_t q = n / d;
        if (q > 32767 || q < -32767) fault("divide error");
        reg[AX] = static_cast<std::uint16_t>(q);
        reg[DX] = static_cast<std::uint16_t>(n % d);
        break;
    }
    }
}

// MOVS CMPS STOS LODS SCAS, once or repeated; false for another opcode.
bool Core8086::string_op(std::uint8_t opcode) {
    int kind = opcode & 0xFE;
    bool word = opcode & 1;
    // DF set makes SI and DI go down. A word moves them by 2, so the step is one of 1, 2, -1 and
    // -2.
    int step = (word ? 2 : 1) * (flags_ & DF ? -1 : 1);
    // A segment prefix changes only the SI side; the DI side stays in ES.
    std::uint32_t source = seg_base(override_ >= 0 ? override_ : DS);
    std::uint32_t target = seg_base(ES);
    auto advance = [&](Reg16 r) { reg[r] = static_cast<std::uint16_t>(reg[r] + step); };
    auto once = [&] {
        switch (kind) {
        case 0xA4:
            if (word) write16({target, reg[DI]}, read16({source, reg[SI]}));
            else write8(Address{target, reg[DI]}, read8(Address{source, reg[SI]}));
            advance(SI);
            advance(DI);
            break;
        case 0xA6:
            // CMPS takes the DI operand from the SI operand, while SCAS below takes it from AL or
            // AX. Only the flags are kept.
            if (word) alu<std::uint16_t>(7, read16({source, reg[SI]}), read16({target, reg[DI]}));
            else alu<std::uint8_t>(7, read8(Address{source, reg[SI]}), read8(Address{target, reg[DI]}));
            advance(SI);
            advance(DI);
            break;
        case 0xAA:
            if (word) write16({target, reg[DI]}, reg[AX]);
            else write8(Address{target, reg[DI]}, get8(0));
            advance(DI);
            break;
        case 0xAC:
            if (word) reg[AX] = read16({source, reg[SI]});
            else set8(0, read8(Address{source, reg[SI]}));
            advance(SI);
            break;
        default:
            if (word) alu<std::uint16_t>(7, reg[AX], read16({target, reg[DI]}));
            else alu<std::uint8_t>(7, get8(0), read8(Address{target, reg[DI]}));
            advance(DI);
            break;
        }
    };
    if (kind != 0xA4 && kind != 0xA6 && kind != 0xAA && kind != 0xAC && kind != 0xAE) return false;
    if (!rep_) {
        once();
        return true;
    }
    bool compares = kind == 0xA6 || kind == 0xAE;
    std::uint64_t repeats = 0;
    // CX is tested before the first round, so with CX = 0 nothing is moved and the flags keep
    // their values.
    while (reg[CX] != 0) {
        once();
        // CX goes down only after the round is done, so after a fault it still counts the element
        // that failed.
        reg[CX] = static_cast<std::uint16_t>(reg[CX] - 1);
        ++repeats;
        // With F3h a comparison goes on while ZF is set, with F2h while it is clear. For the
        // moving, storing and loading kinds both prefixes simply repeat until CX is 0.
        if (compares && ((flags_ & ZF) != 0) != (rep_ == 0xF3)) break;
    }
    // step() has counted the instruction once, so five rounds add 4 and count as five. run() looks
    // at its limit only between instructions, so a long repetition can carry executed_ past it.
    if (repeats > 1) executed_ += repeats - 1;
    return true;
}

// One of the eight arithmetic rows of 00h to 3Fh: r/m and register either
// way, byte or word, and AL or AX with an immediate. CMP writes nothing.
template <int A> HOT void Core8086::alu_row(int form) {
    switch (form) {
    case 0: {
        modrm();
        auto r = alu<std::uint8_t>(A, rm8(), get8(modrm_ >> 3 & 7));
        if (A != 7) set_rm8(r);
        break;
    }
    case 1: {
        modrm();
        auto r = alu<std::uint16_t>(A, rm16(), reg[modrm_ >> 3 & 7]);
        if (A != 7) set_rm16(r);
        break;
    }
    case 2: {
        modrm();
        auto r = alu<std::uint8_t>(A, get8(modrm_ >> 3 & 7), rm8());
        if (A != 7) set8(modrm_ >> 3 & 7, r);
        break;
    }
    case 3: {
        modrm();
        auto r = alu<std::uint16_t>(A, reg[modrm_ >> 3 & 7], rm16());
        if (A != 7) reg[modrm_ >> 3 & 7] = r;
        break;
    }
    case 4: {
        auto r = alu<std::uint8_t>(A, get8(0), fetch8());
        if (A != 7) set8(0, r);
        break;
    }
    default: {
        auto r = alu<std::uint16_t>(A, reg[AX], fetch16());
        if (A != 7) reg[AX] = r;
        break;
    }
    }
}

// The target is not tested here. The next step() refuses one outside code_, and the fault then
// names the target address, not that of the jump.
void Core8086::far_jump(std::uint16_t cs, std::uint16_t offset) {
    seg[CS] = cs;
    ip = offset;
}

// Runs until executed_ reaches `limit`, which stays the event unless step() or a fault sets
// another; a limit of 0 returns at once. The result is a reference to event_, which the next run()
// overwrites, so a caller that still needs it must copy it first.
const Core8086::Event& Core8086::run(std::uint64_t limit) {
    executed_ = 0;
    event_.kind = Event::Kind::limit;
    std::uint16_t start_cs = seg[CS];
    try {
        while (executed_ < limit) {
            start_cs = seg[CS];
            if (step()) return event_;
        }
    } catch (const Fault& f) {
        event_.kind = Event::Kind::stop;
        event_.what = f.what;
        // Normally a stop is reported at the first byte of the instruction, prefixes included,
        // though `ip` has already moved on.
        event_.cs = f.after ? seg[CS] : start_cs;
        event_.ip = f.after ? ip : start_ip_;
    }
    return event_;
}

// One instruction; true when it ends the run with an event.
bool Core8086::step() {
    start_ip_ = ip;
    if (!code_.holds(seg_base(CS) + ip)) fault("execution outside the program's segment");
    ++executed_;
    // Prefixes hold for one instruction only, so what the last one left is cleared before the loop
    // below gathers new ones.
    override_ = -1;
    rep_ = 0;
    for (int prefixes = 0;; ++prefixes) {
        // A later processor refuses an instruction longer than fifteen bytes.
        if (prefixes > 14) fault("invalid opcode");
        std::uint8_t op = fetch8();
        switch (op) {
        // Bits 3 and 4 of the prefix are the segment register's number: 26h gives 0, 2Eh 1, 36h 2
        // and 3Eh 3. A later prefix replaces an earlier one.
        case 0x26: case 0x2E: case 0x36: case 0x3E: override_ = (op >> 3) & 3; continue;
        case 0xF0: continue;
        case 0xF2: case 0xF3: rep_ = op; continue;

        // Bits 3 to 5 of the opcode are the operation and the low three the form: 2Bh is operation
        // 5, SUB, in form 3, a word register less r/m.
        ALU_ROW(0x00): alu_row<0>(op & 7); return false;
        ALU_ROW(0x08): alu_row<1>(op & 7); return false;
        ALU_ROW(0x10): alu_row<2>(op & 7); return false;
        ALU_ROW(0x18): alu_row<3>(op & 7); return false;
        ALU_ROW(0x20): alu_row<4>(op & 7); return false;
        ALU_ROW(0x28): alu_row<5>(op & 7); return false;
        ALU_ROW(0x30): alu_row<6>(op & 7); return false;
        ALU_ROW(0x38): alu_row<7>(op & 7); return false;
        case 0x06: case 0x0E: case 0x16: case 0x1E: push(seg[op >> 3]); return false;
        case 0x07: case 0x17: case 0x1F: {
            // The word has to be read through the old SS before POP SS replaces it.
            std::uint16_t v = pop();
            seg[op >> 3] = v;
            return false;
        }
        case 0x0F: {
            // POP CS on an 8086; the opening of two-byte opcodes later. The
            // three defined to be invalid on every later processor are so.
            std::uint8_t next = fetch8();
            if (next == 0x0B || next == 0xB9 || next == 0xFF) fault("invalid opcode");
            absent();
        }
        case 0x27: {  // DAA
            // The second test looks at AL as it was before the first correction. 79h + 35h leaves
            // AEh: the low digit makes it B4h, and since AEh is above 99h another 60h gives 14h
            // with CF, for 114.
            std::uint8_t al = get8(0), old = al;
            bool cf = flags_ & CF;
            std::uint16_t f = flags_ & ~(CF | AF);
            if ((al & 0xF) > 9 || (flags_ & AF)) {
                al = static_cast<std::uint8_t>(al + 6);
                f |= AF;
            }
            if (old > 0x99 || cf) {
                al = static_cast<std::uint8_t>(al + 0x60);
                f |= CF;
            }
            flags_ = f;
            set8(0, al);
            set_szp(al);
            return false;
        }
        case 0x2F: {  // DAS
            std::uint8_t al = get8(0), old = al;
            bool cf = flags_ & CF;
            std::uint16_t f = flags_ & ~(CF | AF);
            if ((al & 0xF) > 9 || (flags_ & AF)) {
                // The subtraction of 6 can itself borrow. AL = 03h with AF set becomes FDh, and CF
                // must be set although no 60h is taken off below.
                if (al < 6 || cf) f |= CF;
                al = static_cast<std::uint8_t>(al - 6);
                f |= AF;
            }
            if (old > 0x99 || cf) {
                al = static_cast<std::uint8_t>(al - 0x60);
                f |= CF;
            }
            flags_ = f;
            set8(0, al);
            set_szp(al);
            return false;
        }
        case 0x37: case 0x3F: {  // AAA, AAS: AL and AH apart, as on the 8086
            std::uint8_t al = get8(0), ah = get8(4);
            bool adjust = (al & 0xF) > 9 || (flags_ & AF);
            if (adjust) {
                // A carry out of AL is lost here: AL = FAh gives 00h and AH gains just 1. In the
                // usual case 9 + 6 leaves 0Fh, and AAA makes AX 0105h from AH = 0.
                al = static_cast<std::uint8_t>(op == 0x37 ? al + 6 : al - 6);
                ah = static_cast<std::uint8_t>(op == 0x37 ? ah + 1 : ah - 1);
            }
            flags_ = static_cast<std::uint16_t>((flags_ & ~(CF | AF)) | (adjust ? CF | AF : 0));
            reg[AX] = static_cast<std::uint16_t>(ah << 8 | (al & 0xF));
            return false;
        }
        EIGHT(0x40): reg[op & 7] = inc_dec<std::uint16_t>(reg[op & 7], false); return false;
        EIGHT(0x48): reg[op & 7] = inc_dec<std::uint16_t>(reg[op & 7], true); return false;
        // push() is given its value before it moves SP, so the lowered SP is worked out here: with
        // SP = 0100h, the word 00FEh goes to offset 00FEh. Later processors store 0100h.
        case 0x54: push(static_cast<std::uint16_t>(reg[SP] - 2)); return false;  // the new SP
        case 0x50: case 0x51: case 0x52: case 0x53: case 0x55: case 0x56: case 0x57: push(reg[op & 7]); return false;
        EIGHT(0x58): {
            // For POP SP the word read must win over the step of 2 that pop() makes, so it is
            // stored afterwards.
            std::uint16_t v = pop();
            reg[op & 7] = v;
            return false;
        }
        EIGHT(0x70): EIGHT(0x78): {
            // The displacement is fetched even when the jump is not taken, or its byte would run
            // as the next opcode. It counts from the instruction that follows: 74h FEh jumps to
            // itself.
            auto d = static_cast<std::int8_t>(fetch8());
            if (condition(op & 0xF)) ip = static_cast<std::uint16_t>(ip + d);
            return false;
        }
        case 0x80: case 0x82: {
            modrm();
            int a = modrm_ >> 3 & 7;
            auto r = alu<std::uint8_t>(a, rm8(), fetch8());
            if (a != 7) set_rm8(r);
            return false;
        }
        case 0x81: case 0x83: {
            modrm();
            int a = modrm_ >> 3 & 7;
            std::uint16_t v = rm16();
            // 83h saves a byte by sign-extending its immediate: FFh stands for FFFFh, so adding it
            // takes 1 away.
            std::uint16_t b = op == 0x81 ? fetch16() : static_cast<std::uint16_t>(static_cast<std::int8_t>(fetch8()));
            auto r = alu<std::uint16_t>(a, v, b);
            if (a != 7) set_rm16(r);
            return false;
        }
        case 0x84: modrm(); alu<std::uint8_t>(4, rm8(), get8(modrm_ >> 3 & 7)); return false;
        case 0x85: modrm(); alu<std::uint16_t>(4, rm16(), reg[modrm_ >> 3 & 7]); return false;
        case 0x86: {
            modrm();
            std::uint8_t v = rm8();
            // The r/m side is written first. If that write faults, the register still has its old
            // value.
            set_rm8(get8(modrm_ >> 3 & 7));
            set8(modrm_ >> 3 & 7, v);
            return false;
        }
        case 0x87: {
            modrm();
            std::uint16_t v = rm16();
            set_rm16(reg[modrm_ >> 3 & 7]);
            reg[modrm_ >> 3 & 7] = v;
            return false;
        }
        case 0x88: modrm(); set_rm8(get8(modrm_ >> 3 & 7)); return false;
        case 0x89: modrm(); set_rm16(reg[modrm_ >> 3 & 7]); return false;
        case 0x8A: modrm(); set8(modrm_ >> 3 & 7, rm8()); return false;
        case 0x8B: modrm(); reg[modrm_ >> 3 & 7] = rm16(); return false;
        case 0x8C:
            // The ModRM byte is looked at before modrm() fetches it, so that an absent form stops
            // before a displacement or an operand is read. Here it is a segment register number of
            // 4 or more. The other opcodes that look ahead do it in the same way.
            if (memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 4) absent();
            modrm();
            set_rm16(seg[modrm_ >> 3 & 3]);
            return false;
        case 0x8D:
            // From C0h on the operand is a register and has no address. modrm() would not set ea_,
            // and the offset of an earlier instruction would be loaded.
            if (memory_[(seg_base(CS) + ip) & 0xFFFFF] >= 0xC0) absent();
            modrm();
            reg[modrm_ >> 3 & 7] = ea_.offset;
            return false;
        case 0x8E: {
            int s = memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7;
            if (s == CS || s >= 4) absent();
            modrm();
            seg[s] = rm16();
            return false;
        }
        case 0x8F: {
            if (memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7) absent();
            modrm();
            std::uint16_t v = pop();
            set_rm16(v);
            return false;
        }
        case 0x90: return false;
        case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96: case 0x97: {
            std::uint16_t v = reg[op & 7];
            reg[op & 7] = reg[AX];
            reg[AX] = v;
            return false;
        }
        case 0x98: reg[AX] = static_cast<std::uint16_t>(static_cast<std::int8_t>(get8(0))); return false;
        case 0x99: reg[DX] = reg[AX] & 0x8000 ? 0xFFFF : 0; return false;
        case 0x9A: {
            // The two are initialised from left to right, which matches their order in the
            // instruction, offset first. The CS and IP pushed below are those of the instruction
            // after the call.
            std::uint16_t offset = fetch16(), segment = fetch16();
            push(seg[CS]);
            push(ip);
            far_jump(segment, offset);
            return false;
        }
        case 0x9B: return false;  // WAIT: no coprocessor to wait for
        case 0x9C: push(flags_); return false;
        case 0x9D: set_flags(pop()); return false;
        case 0x9E:
            // Five flags come from AH, and bit 1 is set as it always is on an 8086. OF, DF and IF
            // lie in the upper byte and are kept.
            flags_ = static_cast<std::uint16_t>((flags_ & 0xFF00) | (get8(4) & (SF | ZF | AF | PF | CF)) | 0x02);
            return false;
        case 0x9F: set8(4, static_cast<std::uint8_t>(flags_)); return false;
        case 0xA0: set8(0, read8(data(fetch16()))); return false;
        case 0xA1: reg[AX] = read16(data(fetch16())); return false;
        case 0xA2: write8(data(fetch16()), get8(0)); return false;
        case 0xA3: write16(data(fetch16()), reg[AX]); return false;
        case 0xA8: alu<std::uint8_t>(4, get8(0), fetch8()); return false;
        case 0xA9: alu<std::uint16_t>(4, reg[AX], fetch16()); return false;
        case 0xA4: case 0xA5: case 0xA6: case 0xA7: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE: case 0xAF:
            string_op(op);
            return false;
        EIGHT(0xB0): set8(op & 7, fetch8()); return false;
        EIGHT(0xB8): reg[op & 7] = fetch16(); return false;
        case 0xC2: {
            // The count stands behind the opcode and must be fetched before `ip` is replaced. It
            // is added to SP after the return address is off the stack, which drops the caller's
            // arguments.
            std::uint16_t n = fetch16();
            ip = pop();
            reg[SP] = static_cast<std::uint16_t>(reg[SP] + n);
            return false;
        }
        case 0xC3: ip = pop(); return false;
        case 0xC4: case 0xC5: {
            if (memory_[(seg_base(CS) + ip) & 0xFFFFF] >= 0xC0) absent();
            modrm();
            std::uint16_t v = read16(ea_);
            // The cast makes the second word wrap within the segment: a pointer at offset FFFEh
            // has its segment part at offset 0.
            std::uint16_t s = read16({ea_.base, static_cast<std::uint16_t>(ea_.offset + 2)});
            reg[modrm_ >> 3 & 7] = v;
            seg[op == 0xC4 ? ES : DS] = s;
            return false;
        }
        case 0xC6:
            if (memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7) absent();
            modrm();
            set_rm8(fetch8());
            return false;
        case 0xC7:
            if (memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7) absent();
            modrm();
            set_rm16(fetch16());
            return false;
        case 0xCA: case 0xCB: {
            std::uint16_t n = op == 0xCA ? fetch16() : 0;
            std::uint16_t offset = pop();
            std::uint16_t segment = pop();
            reg[SP] = static_cast<std::uint16_t>(reg[SP] + n);
            far_jump(segment, offset);
            return false;
        }
        // fault() throws, so control does not run on into the next case.
        case 0xCC: fault("INT 03h");
        case 0xCD:
            // The interrupt is not carried out here and nothing is pushed. The run ends with its
            // number, and `ip` stands behind the instruction, where the next run() goes on.
            event_.kind = Event::Kind::interrupt;
            event_.number = fetch8();
            return true;
        case 0xCE:
            // With `after` set, the stop is reported at the instruction that follows INTO.
            if (flags_ & OF) fault("CPU exception 04h", true);
            return false;
        case 0xCF: {
            std::uint16_t offset = pop();
            std::uint16_t segment = pop();
            set_flags(pop());
            far_jump(segment, offset);
            return false;
        }
        case 0xD0: case 0xD1: case 0xD2: case 0xD3: {
            int s = memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7;
            if (s == 6) absent();
            modrm();
            // Bit 1 of the opcode takes the count from CL in place of 1, and bit 0 chooses word
            // size.
            unsigned count = op & 2 ? get8(1) : 1;
            if (op & 1) set_rm16(shift<std::uint16_t>(s, rm16(), count));
            else set_rm8(shift<std::uint8_t>(s, rm8(), count));
            return false;
        }
        case 0xD4: {
            std::uint8_t base = fetch8();
            if (base == 0) fault("divide error");
            std::uint8_t al = get8(0);
            // Splits AL into two digits of the immediate's base: with 0Ah, AL = 3Fh (63) gives AX
            // = 0603h. AAD below puts them together again, 6 * 10 + 3, and leaves AH at 0.
            reg[AX] = static_cast<std::uint16_t>((al / base) << 8 | (al % base));
            set_szp(get8(0));
            return false;
        }
        case 0xD5: {
            std::uint8_t base = fetch8();
            auto al = static_cast<std::uint8_t>(get8(0) + get8(4) * base);
            reg[AX] = al;
            set_szp(al);
            return false;
        }
        case 0xD7: set8(0, read8(data(static_cast<std::uint16_t>(reg[BX] + get8(0))))); return false;
        case 0xE0: case 0xE1: case 0xE2: {
            auto d = static_cast<std::int8_t>(fetch8());
            // CX goes down before it is tested, without touching the flags, so a loop entered with
            // CX = 0 goes round 65536 times.
            reg[CX] = static_cast<std::uint16_t>(reg[CX] - 1);
            bool go = reg[CX] != 0;
            if (op == 0xE0) go = go && !(flags_ & ZF);
            if (op == 0xE1) go = go && (flags_ & ZF);
            if (go) ip = static_cast<std::uint16_t>(ip + d);
            return false;
        }
        case 0xE3: {
            auto d = static_cast<std::int8_t>(fetch8());
            if (reg[CX] == 0) ip = static_cast<std::uint16_t>(ip + d);
            return false;
        }
        case 0xE4: case 0xE5: case 0xEC: case 0xED: {
            // Bit 3 of the opcode chooses between DX and a port number in the next byte. Without
            // ports_, or when it does not answer for the port, the read is a fault.
            std::uint16_t port = op & 8 ? reg[DX] : fetch8();
            int size = op & 1 ? 2 : 1;
            std::uint16_t v = 0;
            if (!ports_ || !ports_->in(port, size, v)) fault("IN from port " + hex(port, 4) + "h");
            if (size == 1) set8(0, static_cast<std::uint8_t>(v));
            else reg[AX] = v;
            return false;
        }
        case 0xE6: case 0xE7: case 0xEE: case 0xEF: {
            std::uint16_t port = op & 8 ? reg[DX] : fetch8();
            fault("OUT to port " + hex(port, 4) + "h");
        }
        case 0xE8: {
            // Fetched before the push, so that the `ip` saved is that of the next instruction. A
            // backward call is a large unsigned number: at 0100h, FFFDh added to 0103h wraps to
            // 0100h.
            std::uint16_t d = fetch16();
            push(ip);
            ip = static_cast<std::uint16_t>(ip + d);
            return false;
        }
        case 0xE9: {
            std::uint16_t d = fetch16();
            ip = static_cast<std::uint16_t>(ip + d);
            return false;
        }
        case 0xEA: {
            std::uint16_t offset = fetch16(), segment = fetch16();
            far_jump(segment, offset);
            return false;
        }
        case 0xEB: {
            auto d = static_cast<std::int8_t>(fetch8());
            ip = static_cast<std::uint16_t>(ip + d);
            return false;
        }
        case 0xF4: fault("HLT");
        case 0xF5: flags_ ^= CF; return false;
        case 0xF6: case 0xF7:
            // Operation 1 is refused before the operand is read; the group functions would take it
            // for a division.
            if ((memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7) == 1) absent();
            modrm();
            if (op == 0xF6) group3_8();
            else group3_16();
            return false;
        case 0xF8: flags_ &= ~CF; return false;
        case 0xF9: flags_ |= CF; return false;
        case 0xFA: flags_ &= ~IF; return false;
        case 0xFB: flags_ |= IF; return false;
        case 0xFC: flags_ &= ~DF; return false;
        case 0xFD: flags_ |= DF; return false;
        case 0xFE:
            if ((memory_[(seg_base(CS) + ip) & 0xFFFFF] >> 3 & 7) >= 2) absent();
            modrm();
            set_rm8(inc_dec<std::uint8_t>(rm8(), modrm_ >> 3 & 1));
            return false;
        case 0xFF: {
            std::uint8_t m = memory_[(seg_base(CS) + ip) & 0xFFFFF];
            int g = m >> 3 & 7;
            // Far calls and jumps, 3 and 5, need a pointer of two words in memory, so a register
            // operand is refused along with operation 7.
            if (g == 7 || ((g == 3 || g == 5) && m >= 0xC0)) absent();
            modrm();
            switch (g) {
            case 0: case 1: set_rm16(inc_dec<std::uint16_t>(rm16(), g == 1)); break;
            case 2: {
                // The target is read before the push, which could overwrite it if it lies on the
                // stack just below SP. The far forms below read both words first for the same
                // reason.
                std::uint16_t target = rm16();
                push(ip);
                ip = target;
                break;
            }
            case 3: case 5: {
                std::uint16_t offset = read16(ea_);
                std::uint16_t segment = read16({ea_.base, static_cast<std::uint16_t>(ea_.offset + 2)});
                if (g == 3) {
                    push(seg[CS]);
                    push(ip);
                }
                far_jump(segment, offset);
                break;
            }
            case 4: ip = rm16(); break;
            default: push(rm16()); break;
            }
            return false;
        }
        default: absent();  // 60h to 6Fh, C0h, C1h, C8h, C9h, D6h, D8h to DFh, F1h
        }
    }
}

}  // namespace folivex
