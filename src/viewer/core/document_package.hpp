// The document package: the text, its line table, the title row's bytes and
// the initial colour. Everything the viewer knows of its document comes from
// here. Positions are offsets into the text; in the executable image the text
// starts at address text_address, and only the image code adds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace folivex {

inline constexpr std::uint16_t text_address = 0x1768;     // the text's first byte in the image
inline constexpr std::uint16_t package_limit = 0xFFF0;    // the package ends at or below this
inline constexpr std::size_t title_line_size = 81;

// The bytes that end every line of a document: CR, then LF.
inline constexpr std::uint8_t CR = 0x0D;
inline constexpr std::uint8_t LF = 0x0A;

using TitleLine = std::array<std::uint8_t, title_line_size>;

// Line i runs from line_table[i] up to and including its CR LF; the last entry
// is the text's length. Entries are offsets into the text.
using LineTable = std::vector<std::uint16_t>;

struct DocumentPackage {
    std::vector<std::uint8_t> text;
    LineTable line_table;
    TitleLine title_line{};
    std::uint8_t initial_attribute = 0x1F;

    std::uint16_t text_length() const { return static_cast<std::uint16_t>(text.size()); }
    // N: the number of lines plus one.
    std::uint16_t line_entries() const { return static_cast<std::uint16_t>(line_table.size()); }
    std::uint16_t line_table_address() const {
        return static_cast<std::uint16_t>(text_address + text.size());
    }
    // The address of the byte after the line table, the end of the image.
    std::uint32_t package_end() const {
        return static_cast<std::uint32_t>(text_address + text.size() + 2 * line_table.size());
    }
};

}  // namespace folivex
