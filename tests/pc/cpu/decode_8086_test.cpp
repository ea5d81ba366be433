// The 8086's instructions, told from those of later processors and from the
// encodings it never documented, with their lengths.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/cpu/decode_8086.hpp"

namespace folivex {
namespace {

Instruction8086 decoded(const std::vector<std::uint8_t>& bytes, std::uint16_t at = 0) {
    static std::array<std::uint8_t, 0x10000> segment;
    segment.fill(0x90);
    for (std::size_t i = 0; i < bytes.size(); ++i) segment[static_cast<std::uint16_t>(at + i)] = bytes[i];
    return decode_8086(segment, at);
}

TEST(Decode8086, GivesTheLengthOfEachKindOfInstruction) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        int length;
    } cases[] = {
        {{0x90}, 1},                                // NOP
        {{0x04, 0x01}, 2},                          // ADD AL, 1
        {{0x05, 0x01, 0x02}, 3},                    // ADD AX, 201h
        {{0x01, 0xC0}, 2},                          // ADD AX, AX
        {{0x01, 0x06, 0x34, 0x12}, 4},              // ADD [1234h], AX: a bare address
        {{0x01, 0x47, 0x05}, 3},                    // ADD [BX+5], AX
        {{0x01, 0x87, 0x05, 0x00}, 4},              // ADD [BX+5], AX with a word displacement
        {{0x81, 0x06, 0x34, 0x12, 0x01, 0x00}, 6},  // ADD WORD [1234h], 1
        {{0x83, 0xC0, 0x01}, 3},                    // ADD AX, +1
        {{0xC6, 0x47, 0x01, 0x41}, 4},              // MOV BYTE [BX+1], 41h
        {{0xC7, 0x06, 0x00, 0x00, 0x41, 0x4E}, 6},  // MOV WORD [0], 4E41h
        {{0xF6, 0xC4, 0x01}, 3},                    // TEST AH, 1
        {{0xF7, 0xC1, 0x01, 0x00}, 4},              // TEST CX, 1
        {{0xF7, 0xE1}, 2},                          // MUL CX: no immediate
        {{0x9A, 0, 0, 0, 0}, 5},                    // CALL far
        {{0xEA, 0, 0, 0, 0}, 5},                    // JMP far
        {{0xA1, 0x34, 0x12}, 3},                    // MOV AX, [1234h]
        {{0xCD, 0x21}, 2},                          // INT 21h
        {{0xD4, 0x0A}, 2},                          // AAM
        {{0xFF, 0x1E, 0x34, 0x12}, 4},              // CALL FAR [1234h]
        {{0x8E, 0xD8}, 2},                          // MOV DS, AX
        {{0x8C, 0xC8}, 2},                          // MOV AX, CS
        {{0x26, 0xC7, 0x06, 0, 0, 0x41, 0x4E}, 7},  // ES: MOV WORD [0], 4E41h
        {{0xF3, 0x26, 0xA4}, 3},                    // REP ES: MOVSB
        {{0xF0, 0x86, 0x07}, 3},                    // LOCK XCHG [BX], AL
    };
    for (const auto& c : cases) {
        Instruction8086 i = decoded(c.bytes);
        EXPECT_TRUE(i.on_8086) << std::hex << int{c.bytes[0]};
        EXPECT_EQ(i.length, c.length) << std::hex << int{c.bytes[0]};
    }
}

TEST(Decode8086, RefusesWhatAnEightySixDoesNotHave) {
    const std::vector<std::uint8_t> cases[] = {
        {0x0F, 0xA2},              // CPUID, and every 0Fh opcode (POP CS on an 8086)
        {0x66, 0xB8, 0, 0, 0, 0},  // operand size
        {0x67, 0x8B, 0x00},        // address size
        {0x64, 0x8B, 0x07},        // FS:
        {0x65, 0x8B, 0x07},        // GS:
        {0x26, 0x66, 0x90},        // a later prefix after one of the 8086's
        {0x60}, {0x61},            // PUSHA, POPA
        {0x62, 0x07},              // BOUND
        {0x68, 0x34, 0x12},        // PUSH imm16
        {0x69, 0xC0, 1, 0},        // IMUL with an immediate
        {0x6A, 0x01},              // PUSH imm8
        {0x6B, 0xC0, 1},           // IMUL with a byte
        {0x6C}, {0x6F},            // INS, OUTS
        {0xC0, 0xE0, 4},           // SHL AL, 4
        {0xC1, 0xE0, 4},           // SHL AX, 4
        {0xC8, 0, 0, 0},           // ENTER
        {0xC9},                    // LEAVE
        {0xD8, 0xC0}, {0xDB, 0xE3}, {0xDF, 0xE0},  // the coprocessor's escapes
        {0xD6},                    // SALC
        {0xF1},                    // ICEBP
        {0x8E, 0xC8},              // MOV CS, AX
        {0x8E, 0xE0},              // MOV FS, AX
        {0x8C, 0xE8},              // MOV AX, GS
        {0x8D, 0xC0},              // LEA with a register
        {0xC4, 0xC0},              // LES with a register
        {0x8F, 0xC8},              // POP r/m /1
        {0xC6, 0xC8, 0},           // MOV r/m, imm /1
        {0xD1, 0xF0},              // shift group /6
        {0xF6, 0xC8, 0},           // TEST /1
        {0xFE, 0xD0},              // FEh /2
        {0xFF, 0xF8},              // FFh /7
        {0xFF, 0xD8},              // CALL FAR with a register
        {0xFF, 0xE8},              // JMP FAR with a register
    };
    for (const auto& bytes : cases)
        EXPECT_FALSE(decoded(bytes).on_8086) << std::hex << int{bytes[0]} << ' ' << int{bytes[1 % bytes.size()]};
}

TEST(Decode8086, ReadsOnAcrossTheSegmentsEnd) {
    // MOV AX, 4E41h at FFFEh: the immediate stands at 0 and 1.
    Instruction8086 i = decoded({0xB8, 0x41, 0x4E}, 0xFFFE);
    EXPECT_TRUE(i.on_8086);
    EXPECT_EQ(i.length, 3);
    // ES: at FFFFh, a 0Fh opcode after it at 0.
    EXPECT_FALSE(decoded({0x26, 0x0F, 0xA2}, 0xFFFF).on_8086);
}

}  // namespace
}  // namespace folivex
