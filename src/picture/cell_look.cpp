/*
 * Splits an attribute byte into palette indices and flags, by bit fields in the colour modes and
 * by cases in mode 7.
 */
#include "picture/cell_look.hpp"

namespace folivex::picture {

namespace {

constexpr std::uint8_t black = 0, grey = 7, white = 15;

}  // namespace

CellLook look_of(std::uint8_t attribute, std::uint8_t mode, bool blink) {
    CellLook look;
    bool bit7 = (attribute & 0x80) != 0;
    look.blinks = blink && bit7;
    if (mode != 7) {
        look.foreground = attribute & 0x0F;
        // 9Eh gives 14 on 1, blinking, or with `blink` off 14 on 9, steady.
        look.background = (attribute >> 4) & (blink ? 0x07 : 0x0F);
        return look;
    }
    // Bits 3 and 7 are masked out, so 08h and 80h are hidden too.
    std::uint8_t kind = attribute & 0x77;
    if (kind == 0x00) {
        look.foreground = look.background = black;
    } else if (kind == 0x70) {
        look.foreground = black;
        look.background = !blink && bit7 ? white : grey;
    } else {
        look.foreground = (attribute & 0x08) ? white : grey;
        look.background = black;
        look.underline = (attribute & 0x07) == 0x01;
    }
    return look;
}

}  // namespace folivex::picture
