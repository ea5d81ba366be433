// The screen as ANSI art: SGR colour sequences and the cells' characters,
// 80 columns by 25 rows, in either of two forms.
//
// - Code page 437 bytes with a SAUCE record after the end-of-file byte, as
//   ANSI-art viewers read them: bright foregrounds as bold, bit 7 as blink,
//   or as a bright background with the record's iCE colour flag set. A row
//   that ends in black blanks ends early with CR LF; a full row runs on into
//   the next, as such viewers wrap at 80 columns. The characters that the
//   format reads as controls (tab, line ends, end of file, escape) and 00h
//   are written as spaces.
// - For a terminal (`cat`), each character through a glyph writer (UTF-8),
//   bright colours as SGR 90-97 and 100-107, every row 80 cells and a line
//   feed, no record.
//
// BIN, the other format of the same viewers, is video memory as it is (the
// screen's `video` bytes), with a SAUCE record that gives its width, the
// font's width and the iCE colour flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/text_screen.hpp"

namespace folivex::picture {

using GlyphWriter = void (*)(std::string& out, std::uint8_t character);

struct AnsiOptions {
    bool blink = true;          // bit 7 blinks; false: it brightens the background
    bool nine_dot = true;       // the record's letter spacing: 9 or 8 pixels
    std::string title;          // code page 437; the record keeps 35 bytes
    std::string date;           // the record's CCYYMMDD
    GlyphWriter glyphs = nullptr;  // set: the terminal form
};

std::vector<std::uint8_t> ansi_bytes(const TextScreen&, const AnsiOptions&);
// The screen as BIN; the options' glyph writer is not used.
std::vector<std::uint8_t> bin_bytes(const TextScreen&, const AnsiOptions&);

// The 128-byte SAUCE record's offsets and values that the writer uses.
namespace sauce {
inline constexpr std::size_t size = 128;
inline constexpr std::size_t title = 7, title_size = 35;
inline constexpr std::size_t date = 82, file_size = 90, data_type = 94, file_type = 95;
inline constexpr std::size_t width = 96, height = 98, flags = 105, font = 106;
inline constexpr std::uint8_t character = 1, binary_text = 5;  // data types
inline constexpr std::uint8_t ice_colours = 0x01, nine_pixel_font = 0x04, eight_pixel_font = 0x02;
}  // namespace sauce

}  // namespace folivex::picture
