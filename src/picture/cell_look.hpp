// How a VGA card shows a cell's attribute byte: the colours of its glyph and
// background, whether it blinks and whether it is underlined.
//
// In the colour modes bits 0-3 are the foreground, bits 4-6 the background
// and bit 7 blinks; with blinking off (the card's intensity mode) bit 7
// brightens the background instead. Mode 7 follows the monochrome adapter:
// bits 0-2 and 4-6 both clear show nothing, background 7 with foreground 0
// is reverse video, foreground 1 is underlined, bit 3 is bright.
#pragma once

#include <array>
#include <cstdint>

namespace folivex::picture {

// The 16 colours of the VGA palette as 0xRRGGBB, in the PC's colour order.
inline constexpr std::array<std::uint32_t, 16> vga_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct CellLook {
    std::uint8_t foreground = 7;  // palette indices
    std::uint8_t background = 0;
    bool blinks = false;     // the glyph (and underline) disappear in the blink's off phase
    bool underline = false;  // mode 7: the bottom row of the cell in the foreground colour
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// `blink`: bit 7 blinks rather than brightening the background.
CellLook look_of(std::uint8_t attribute, std::uint8_t mode, bool blink);

}  // namespace folivex::picture
