// The digits of a colour code in the document's markup: '~' and two hex
// digits, either case, give the text attribute. The line renderer reads
// them, and text import knows by them that an escape draws no column.
#pragma once

#include <cstdint>

namespace folivex {

constexpr bool is_hex_digit(std::uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

// The value of a hex digit.
constexpr std::uint8_t hex_value(std::uint8_t digit) {
    return digit <= '9' ? static_cast<std::uint8_t>(digit - '0')
                        : static_cast<std::uint8_t>((digit - 7) & 0x0F);
}

}  // namespace folivex
