/*
 * Checks an MZ header, copies the program's image into guest memory behind the prefix, adjusts its
 * segment references and returns the starting registers. The sizes are checked before the copy,
 * because the later arithmetic relies on them. The relocations come after it, because they change
 * words of the copied image.
 */
#include "pc/cpu/mz_loader.hpp"

namespace folivex {

namespace {

// Reads a little-endian word without a bounds check; the caller makes sure that both bytes are in
// the file.
std::uint16_t header_word(std::span<const std::uint8_t> file, std::size_t offset) {
    return static_cast<std::uint16_t>(file[offset] | file[offset + 1] << 8);
}

}  // namespace

Checked<Registers> load_executable(Machine& machine, std::span<const std::uint8_t> file) {
    using Result = Checked<Registers>;
    constexpr std::size_t least_header = 0x1C;
    if (file.size() < least_header || !((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M')))
        return Result::failure("not an MZ executable");
    std::uint16_t last_page = header_word(file, 0x02), pages = header_word(file, 0x04);
    std::uint16_t relocations = header_word(file, 0x06), header_paragraphs = header_word(file, 0x08);
    std::uint16_t min_extra = header_word(file, 0x0A);
    std::uint16_t ss = header_word(file, 0x0E), sp = header_word(file, 0x10);
    std::uint16_t ip = header_word(file, 0x14), cs = header_word(file, 0x16);
    std::uint16_t relocation_table = header_word(file, 0x18);

    std::size_t header_bytes = std::size_t{header_paragraphs} * 16;
    // The last page's byte count is 0 when that page is full. With 3 pages and 100 bytes in the
    // last, 1536 - 412 = 1124 bytes. A page count of 0 could wrap here and is refused next.
    std::size_t stated = std::size_t{pages} * 512 - (last_page ? 512 - (last_page % 512) : 0);
    // With the header no longer than either size, the image length below cannot go under zero.
    if (pages == 0 || header_bytes < least_header || header_bytes > stated || header_bytes > file.size())
        return Result::failure("the MZ header's sizes do not agree with each other or the file");
    // DOS loads what the header states, as far as the file has it.
    std::size_t image = std::min(stated, file.size()) - header_bytes;

    constexpr std::uint16_t psp = DosPrograms::program_segment;
    // 10h paragraphs are the 256 bytes of the prefix.
    const auto load_segment = static_cast<std::uint16_t>(psp + 0x10);
    std::size_t room = (std::size_t{DosPrograms::memory_top} - load_segment) * 16;
    // min_extra counts paragraphs the program needs beyond its image, such as for uninitialised
    // data.
    if (image + std::size_t{min_extra} * 16 > room)
        return Result::failure("the program does not fit into conventional memory");

    std::uint32_t base = PcModel::linear(load_segment, 0);
    auto memory = machine.model.memory();
    std::copy(file.begin() + static_cast<std::ptrdiff_t>(header_bytes),
              file.begin() + static_cast<std::ptrdiff_t>(header_bytes + image), memory.begin() + base);
    if (std::size_t{relocation_table} + std::size_t{relocations} * 4 > file.size())
        return Result::failure("the MZ header's relocation table lies outside the file");
    for (std::size_t i = 0; i < relocations; ++i) {
        std::size_t entry = relocation_table + i * 4;
        // An entry holds an offset, then a segment, relative to the image: 0010h:0005h means byte
        // 105h of it. The test below uses at + 1 because a word's second byte must fit too.
        std::uint32_t at = base + PcModel::linear(header_word(file, entry + 2), header_word(file, entry));
        if (at + 1 >= base + room) return Result::failure("a relocation lies outside the program");
        machine.model.set_word(at, static_cast<std::uint16_t>(machine.model.word(at) + load_segment));
    }

    Registers r;
    // The sum is meant modulo 10000h: a header CS of FFF0h gives the prefix's own segment.
    r.cs = static_cast<std::uint16_t>(load_segment + cs);
    r.ip = ip;
    r.ss = static_cast<std::uint16_t>(load_segment + ss);
    r.sp = sp;
    r.ds = r.es = psp;
    r.ax = 0x0000;
    r.bx = 0x0000;
    r.cx = 0x00FF;
    r.dx = psp;
    r.si = ip;
    r.di = sp;
    r.bp = 0x091C;
    r.flags = 0x0202;
    return {r, {}};
}

}  // namespace folivex
