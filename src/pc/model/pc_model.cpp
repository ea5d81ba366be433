#include "pc/model/pc_model.hpp"

#include <sys/mman.h>

#include <new>

namespace folivex {

namespace {

// Every interrupt vector points at an IRET in the BIOS area, as the unused
// vectors of a PC do. Programs reach the services through the emulator's
// interrupt hook, never through these vectors.
constexpr std::uint16_t bios_segment = 0xF000;
constexpr std::uint16_t dummy_iret_offset = 0xFF53;
constexpr std::uint8_t iret = 0xCF;

}  // namespace

void PcModel::Free::operator()(std::uint8_t* p) const { ::munmap(p, memory_size); }

PcModel::PcModel(std::uint8_t mode) {
    // Whole pages, so that the emulator can map them; they come zeroed, and
    // only the pages a run touches take room, so a start costs no clearing
    // of a megabyte.
    void* bytes = ::mmap(nullptr, memory_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    memory_.reset(static_cast<std::uint8_t*>(bytes));

    for (std::uint16_t vector = 0; vector < 256; ++vector) {
        set_word(vector * 4u, dummy_iret_offset);
        set_word(vector * 4u + 2, bios_segment);
    }
    set_byte(linear(bios_segment, dummy_iret_offset), iret);

    namespace at = bios_data;
    bool monochrome = mode == 7;
    set_byte(bios(at::video_mode), mode);
    // The machine is an 80 x 25 text screen whatever the mode number: the
    // modes other than 2, 3 and 7 exist only for the viewer to refuse.
    set_word(bios(at::screen_columns), screen_columns);
    set_word(bios(at::page_size), 0x1000);
    set_word(bios(at::page_offset), 0);
    set_word(bios(at::cursor_shape), monochrome ? 0x0B0C : 0x0607);
    set_byte(bios(at::active_page), 0);
    set_word(bios(at::crt_controller), monochrome ? 0x3B4 : 0x3D4);
    set_byte(bios(at::screen_rows_less_one), screen_rows - 1);
    set_word(bios(at::keyboard_head), at::keyboard_buffer);
    set_word(bios(at::keyboard_tail), at::keyboard_buffer);
    set_word(bios(at::keyboard_start), at::keyboard_buffer);
    set_word(bios(at::keyboard_end), at::keyboard_buffer_end);

    auto cells = screen();
    for (std::size_t i = 0; i < screen_bytes; i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
}

std::uint16_t PcModel::word(std::uint32_t address) const {
    return static_cast<std::uint16_t>(byte(address) | byte(address + 1) << 8);
}

void PcModel::set_word(std::uint32_t address, std::uint16_t value) {
    set_byte(address, static_cast<std::uint8_t>(value));
    set_byte(address + 1, static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t PcModel::dword(std::uint32_t address) const {
    return word(address) | std::uint32_t{word(address + 2)} << 16;
}

void PcModel::set_dword(std::uint32_t address, std::uint32_t value) {
    set_word(address, static_cast<std::uint16_t>(value));
    set_word(address + 2, static_cast<std::uint16_t>(value >> 16));
}

CursorPosition PcModel::cursor() const {
    std::uint32_t at = bios(bios_data::cursor_positions);
    return {byte(at + 1), byte(at)};
}

void PcModel::set_cursor(CursorPosition c) {
    std::uint32_t at = bios(bios_data::cursor_positions);
    set_byte(at, c.column);
    set_byte(at + 1, c.row);
}

}  // namespace folivex
