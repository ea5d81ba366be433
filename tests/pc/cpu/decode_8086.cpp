#include "pc/cpu/decode_8086.hpp"

#include <array>

namespace folivex {

namespace {

// What follows an opcode byte, and what is asked of its ModR/M byte.
enum Form : std::uint8_t {
    plain,      // the opcode alone
    prefix,     // a prefix: the instruction goes on
    absent,     // no such instruction on an 8086
    modrm,      // a ModR/M byte (and its displacement)
    imm8,       // one byte of immediate or displacement
    imm16,      // two bytes
    far_ptr,    // an offset and a segment, four bytes
    modrm_imm8,
    modrm_imm16,
    memory_only,   // LEA, LES, LDS: an address, never a register
    segment_reg,   // MOV r/m, sreg: ES, CS, SS or DS
    to_segment,    // MOV sreg, r/m: ES, SS or DS
    group_zero8,   // 8Fh, C6h, C7h: only /0, C6h with a byte, C7h with a word
    group_zero16,
    group_zero,
    shift_group,   // D0h to D3h: no /6
    group3_byte,   // F6h: TEST (/0, with a byte), NOT, NEG, MUL, IMUL, DIV, IDIV; no /1
    group3_word,
    group4,        // FEh: INC, DEC only
    group5,        // FFh: no /7; the far CALL and JMP (/3, /5) need an address
};

constexpr std::array<Form, 256> forms = [] {
    std::array<Form, 256> f{};
    // 00h to 3Fh: eight arithmetic rows of r/m forms and AL/AX forms, with
    // the segment pushes and pops, the prefixes and the decimal adjusts.
    for (int row = 0; row < 8; ++row) {
        int b = row * 8;
        f[b] = f[b + 1] = f[b + 2] = f[b + 3] = modrm;
        f[b + 4] = imm8;
        f[b + 5] = imm16;
        f[b + 6] = row < 4 ? plain : prefix;  // PUSH seg; ES:, CS:, SS:, DS:
        f[b + 7] = plain;                     // POP seg; DAA, DAS, AAA, AAS
    }
    f[0x0F] = absent;  // POP CS on an 8086, the two-byte opcodes after it
    for (int b = 0x40; b < 0x60; ++b) f[b] = plain;   // INC, DEC, PUSH, POP of registers
    for (int b = 0x60; b < 0x70; ++b) f[b] = absent;  // the 186's and 386's
    for (int b = 0x70; b < 0x80; ++b) f[b] = imm8;    // Jcc
    f[0x80] = modrm_imm8;
    f[0x81] = modrm_imm16;
    f[0x82] = modrm_imm8;
    f[0x83] = modrm_imm8;
    for (int b = 0x84; b < 0x8C; ++b) f[b] = modrm;  // TEST, XCHG, MOV
    f[0x8C] = segment_reg;
    f[0x8D] = memory_only;
    f[0x8E] = to_segment;
    f[0x8F] = group_zero;
    for (int b = 0x90; b < 0xA0; ++b) f[b] = plain;  // XCHG, CBW, CWD, WAIT, PUSHF, POPF, SAHF, LAHF
    f[0x9A] = far_ptr;
    for (int b = 0xA0; b < 0xA4; ++b) f[b] = imm16;  // MOV with an address
    for (int b = 0xA4; b < 0xB0; ++b) f[b] = plain;  // the string instructions
    f[0xA8] = imm8;
    f[0xA9] = imm16;
    for (int b = 0xB0; b < 0xB8; ++b) f[b] = imm8;
    for (int b = 0xB8; b < 0xC0; ++b) f[b] = imm16;
    f[0xC0] = f[0xC1] = absent;  // shifts by an immediate
    f[0xC2] = imm16;
    f[0xC3] = plain;
    f[0xC4] = f[0xC5] = memory_only;
    f[0xC6] = group_zero8;
    f[0xC7] = group_zero16;
    f[0xC8] = f[0xC9] = absent;  // ENTER, LEAVE
    f[0xCA] = imm16;
    f[0xCB] = f[0xCC] = f[0xCE] = f[0xCF] = plain;
    f[0xCD] = imm8;
    for (int b = 0xD0; b < 0xD4; ++b) f[b] = shift_group;
    f[0xD4] = f[0xD5] = imm8;  // AAM, AAD
    f[0xD6] = absent;          // SALC
    f[0xD7] = plain;           // XLAT
    for (int b = 0xD8; b < 0xE0; ++b) f[b] = absent;  // the coprocessor's
    for (int b = 0xE0; b < 0xE8; ++b) f[b] = imm8;    // LOOPs, JCXZ, IN, OUT
    f[0xE8] = f[0xE9] = imm16;
    f[0xEA] = far_ptr;
    f[0xEB] = imm8;
    for (int b = 0xEC; b < 0xF0; ++b) f[b] = plain;
    f[0xF0] = f[0xF2] = f[0xF3] = prefix;  // LOCK, REPNE, REP
    f[0xF1] = absent;
    for (int b = 0xF4; b < 0x100; ++b) f[b] = plain;  // HLT, CMC, the flag instructions
    f[0xF6] = group3_byte;
    f[0xF7] = group3_word;
    f[0xFE] = group4;
    f[0xFF] = group5;
    return f;
}();

// The bytes a ModR/M byte brings after it: its displacement.
int displacement(std::uint8_t m) {
    int mod = m >> 6;
    if (mod == 1) return 1;
    if (mod == 2 || (mod == 0 && (m & 7) == 6)) return 2;
    return 0;
}

// Whether the ModR/M form is one an 8086 has, and what immediate follows.
bool modrm_valid(Form form, std::uint8_t m, int& immediate) {
    int reg = (m >> 3) & 7;
    bool is_register = (m >> 6) == 3;
    immediate = 0;
    switch (form) {
    case modrm: return true;
    case modrm_imm8: immediate = 1; return true;
    case modrm_imm16: immediate = 2; return true;
    case memory_only: return !is_register;
    case segment_reg: return reg < 4;
    case to_segment: return reg < 4 && reg != 1;
    case group_zero: return reg == 0;
    case group_zero8: immediate = 1; return reg == 0;
    case group_zero16: immediate = 2; return reg == 0;
    case shift_group: return reg != 6;
    case group3_byte:
    case group3_word:
        if (reg == 0) immediate = form == group3_byte ? 1 : 2;
        return reg != 1;
    case group4: return reg < 2;
    case group5: return reg != 7 && !((reg == 3 || reg == 5) && is_register);
    default: return false;
    }
}

}  // namespace

Instruction8086 decode_8086(std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset) {
    auto at = [&](int i) { return segment[static_cast<std::uint16_t>(offset + i)]; };
    int length = 0;
    // Any number of prefixes; the interpreter refuses an instruction
    // longer than fifteen bytes.
    while (forms[at(length)] == prefix && length < 16) ++length;
    auto prefixes = static_cast<std::uint8_t>(length);
    Form form = forms[at(length)];
    ++length;
    auto done = [&](int operands) {
        return Instruction8086{static_cast<std::uint8_t>(length + operands), prefixes, true};
    };
    auto absent_here = [&](int read) { return Instruction8086{static_cast<std::uint8_t>(read), prefixes, false}; };
    switch (form) {
    case plain:
    case prefix: return done(0);
    case absent: return absent_here(length);
    case imm8: return done(1);
    case imm16: return done(2);
    case far_ptr: return done(4);
    default: break;
    }
    std::uint8_t m = at(length);
    int immediate = 0;
    if (!modrm_valid(form, m, immediate)) return absent_here(length + 1);
    return done(1 + displacement(m) + immediate);
}

}  // namespace folivex
