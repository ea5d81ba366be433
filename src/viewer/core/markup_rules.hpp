// The rules of the document's '~' markup that more than one part reads.
// The digits of a colour code: '~' and two hex digits, either case, give
// the text attribute; the line renderer reads them, and text import knows
// by them that an escape draws no column. The text of a braced command
// ends the same way wherever it is read: drawn, run, searched or written.
#pragma once

#include <cstdint>

#include "viewer/core/document_package.hpp"

namespace folivex {

// The text of F, H, X and "{" ends at '}' or at the line's CR.
constexpr bool ends_braced_text(std::uint8_t b) { return b == '}' || b == CR; }

constexpr bool is_hex_digit(std::uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

// The value of a hex digit.
constexpr std::uint8_t hex_value(std::uint8_t digit) {
    return digit <= '9' ? static_cast<std::uint8_t>(digit - '0')
                        : static_cast<std::uint8_t>((digit - 7) & 0x0F);
}

}  // namespace folivex
