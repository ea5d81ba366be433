// The 8086's instruction set as a table: how long an instruction is, and
// whether an 8086 has it at all. The interpreter (core_8086.hpp) decodes as
// it executes; this table is the second opinion the tests hold it to, and
// the way they pick instructions for random streams. What an 8086 lacks:
// the 0Fh opcodes, the 186's additions (60h to 6Fh: PUSHA, POPA, BOUND,
// PUSH and IMUL with immediates, INS and OUTS; C0h and C1h: shifts by an
// immediate; C8h and C9h: ENTER and LEAVE), the 386's prefixes (64h, 65h:
// FS and GS; 66h, 67h: operand and address size), the coprocessor's
// escapes D8h to DFh (no coprocessor is fitted), and the encodings that
// Intel never documented for the 8086 (POP CS, MOV CS, SALC, F1h, the
// unused slots of the opcode groups, a register where an address must
// stand). On a real 8086 some of these were aliases of other instructions;
// a program that uses them was written for another processor.
#pragma once

#include <cstdint>
#include <span>

namespace folivex {

struct Instruction8086 {
    std::uint8_t length = 0;  // with its prefixes
    std::uint8_t prefixes = 0;
    bool on_8086 = true;      // false: the length counts only the bytes read so far
};

// The instruction at `offset` of a 64 KB segment; its bytes wrap at the
// segment's end, as IP does.
Instruction8086 decode_8086(std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset);

}  // namespace folivex
