// The PC's state where a PC keeps it: 1 MB of guest memory, with the BIOS
// data area at 0040:0000 (video mode, cursor, keyboard buffer, tick count)
// and text-mode video memory at B8000h (colour) or B0000h (monochrome). The
// services read and write these bytes; the emulated CPU maps the same bytes
// as its memory, so the C++ viewer's stores and the CPU's stores land in the
// same place. What DOS keeps in memory (environment, memory blocks, program
// segment prefix) is laid out by the DOS programs service.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "viewer/core/platform.hpp"
#include "viewer/core/screen_size.hpp"

namespace folivex {

// Offsets in the BIOS data area (segment 40h).
namespace bios_data {
inline constexpr std::uint32_t segment = 0x40;
inline constexpr std::uint16_t keyboard_head = 0x1A;     // word: offset of the next key
inline constexpr std::uint16_t keyboard_tail = 0x1C;     // word: offset where the next key goes
inline constexpr std::uint16_t keyboard_buffer = 0x1E;   // 16 words, up to 3Dh
inline constexpr std::uint16_t keyboard_buffer_end = 0x3E;
inline constexpr std::uint16_t video_mode = 0x49;        // byte
inline constexpr std::uint16_t screen_columns = 0x4A;    // word
inline constexpr std::uint16_t page_size = 0x4C;         // word: bytes of one page
inline constexpr std::uint16_t page_offset = 0x4E;       // word: the active page's offset
inline constexpr std::uint16_t cursor_positions = 0x50;  // 8 words: column, row per page
inline constexpr std::uint16_t cursor_shape = 0x60;      // word: end line, start line
inline constexpr std::uint16_t active_page = 0x62;       // byte
inline constexpr std::uint16_t crt_controller = 0x63;    // word: 3D4h or 3B4h
inline constexpr std::uint16_t tick_count = 0x6C;        // dword
inline constexpr std::uint16_t midnight_passed = 0x70;   // byte
inline constexpr std::uint16_t keyboard_start = 0x80;    // word: the buffer's first byte
inline constexpr std::uint16_t keyboard_end = 0x82;      // word: one past its last
inline constexpr std::uint16_t screen_rows_less_one = 0x84;
}  // namespace bios_data

class PcModel {
public:
    static constexpr std::uint32_t memory_size = 0x100000;

    // A machine in the video mode, the screen blank in attribute 07h and the
    // cursor at the top left.
    explicit PcModel(std::uint8_t mode = 3);
    PcModel(const PcModel&) = delete;
    PcModel& operator=(const PcModel&) = delete;

    static constexpr std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
        return (std::uint32_t{segment} << 4) + offset;
    }

    std::span<std::uint8_t, memory_size> memory() { return std::span<std::uint8_t, memory_size>(memory_.get(), memory_size); }
    std::span<const std::uint8_t, memory_size> memory() const {
        return std::span<const std::uint8_t, memory_size>(memory_.get(), memory_size);
    }
    // Bytes and little-endian words at a linear address; an address past the
    // first megabyte wraps, as on the 8086.
    std::uint8_t byte(std::uint32_t address) const { return memory_.get()[address % memory_size]; }
    void set_byte(std::uint32_t address, std::uint8_t value) { memory_.get()[address % memory_size] = value; }
    std::uint16_t word(std::uint32_t address) const;
    void set_word(std::uint32_t address, std::uint16_t value);
    std::uint32_t dword(std::uint32_t address) const;
    void set_dword(std::uint32_t address, std::uint32_t value);

    // The BIOS data area.
    std::uint8_t video_mode() const { return byte(bios(bios_data::video_mode)); }
    CursorPosition cursor() const;
    void set_cursor(CursorPosition);

    // Where the text screen lies: B0000h in mode 7, B8000h in any other.
    std::uint32_t video_base() const { return video_mode() == 7 ? 0xB0000 : 0xB8000; }
    std::uint16_t crt_status_port() const { return video_mode() == 7 ? 0x3BA : 0x3DA; }
    // Page 0's 25 rows of 80 cells: character, then attribute.
    std::span<std::uint8_t, screen_bytes> screen() {
        return std::span<std::uint8_t, screen_bytes>(memory_.get() + video_base(), screen_bytes);
    }
    std::span<const std::uint8_t, screen_bytes> screen() const {
        return std::span<const std::uint8_t, screen_bytes>(memory_.get() + video_base(), screen_bytes);
    }
    std::uint8_t character_at(int row, int column) const { return screen()[(row * screen_columns + column) * 2]; }
    std::uint8_t attribute_at(int row, int column) const { return screen()[(row * screen_columns + column) * 2 + 1]; }

    // The interrupt flag as the C++ viewer's direct path sets it (the
    // emulated CPU keeps its own in its flags).
    bool interrupts_enabled = true;

    static constexpr std::uint32_t bios(std::uint16_t offset) { return linear(bios_data::segment, offset); }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> memory_;
};

}  // namespace folivex
