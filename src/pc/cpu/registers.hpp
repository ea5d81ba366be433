// The 8086's registers, as the interrupt dispatcher reads and writes them
// and the loader sets them at a program's start.
#pragma once

#include <cstdint>

namespace folivex {

// Holds plain 16-bit values, with the byte halves computed on demand, so AX and AL cannot
// disagree. Services change flags through set_flag(), which also notes the bit in flags_set; the
// CPU copies back just the noted bits, and a direct write to flags would not reach the program.
struct Registers {
    static constexpr std::uint16_t carry_flag = 0x0001;
    static constexpr std::uint16_t zero_flag = 0x0040;
    static constexpr std::uint16_t interrupt_flag = 0x0200;

    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    std::uint16_t si = 0, di = 0, bp = 0, sp = 0;
    std::uint16_t cs = 0, ds = 0, es = 0, ss = 0;
    std::uint16_t ip = 0;
    std::uint16_t flags = 0x0002;  // bit 1 always reads 1
    std::uint16_t flags_set = 0;   // the flag bits that set_flag has set or cleared

    static constexpr std::uint8_t low(std::uint16_t r) { return static_cast<std::uint8_t>(r); }
    static constexpr std::uint8_t high(std::uint16_t r) { return static_cast<std::uint8_t>(r >> 8); }
    static constexpr std::uint16_t with_low(std::uint16_t r, std::uint8_t v) {
        // Keeps the high byte: 1234h with 56h gives 1256h.
        return static_cast<std::uint16_t>((r & 0xFF00) | v);
    }
    static constexpr std::uint16_t with_high(std::uint16_t r, std::uint8_t v) {
        // Keeps the low byte: 1234h with 56h gives 5634h.
        return static_cast<std::uint16_t>((r & 0x00FF) | v << 8);
    }
    // The high byte comes first: 12h and 34h give 1234h.
    static constexpr std::uint16_t pair(std::uint8_t high_byte, std::uint8_t low_byte) {
        return static_cast<std::uint16_t>(high_byte << 8 | low_byte);
    }

    std::uint8_t al() const { return low(ax); }
    std::uint8_t ah() const { return high(ax); }
    std::uint8_t bl() const { return low(bx); }
    std::uint8_t bh() const { return high(bx); }
    std::uint8_t cl() const { return low(cx); }
    std::uint8_t ch() const { return high(cx); }
    std::uint8_t dl() const { return low(dx); }
    std::uint8_t dh() const { return high(dx); }
    void set_al(std::uint8_t v) { ax = with_low(ax, v); }

    bool flag(std::uint16_t mask) const { return (flags & mask) != 0; }
    void set_flag(std::uint16_t mask, bool on) {
        flags = static_cast<std::uint16_t>(on ? flags | mask : flags & ~mask);
        // Noted for clearing as well as setting; otherwise a cleared carry would be lost on the
        // way back.
        flags_set |= mask;
    }
};

}  // namespace folivex
