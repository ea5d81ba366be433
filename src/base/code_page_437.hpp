// Code page 437 as the PC's screen shows it: every byte is a glyph, the
// control range included. One table serves the headless screen dump, the
// terminal and the conversion of UTF-8 text into documents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folivex {

// The glyph of each byte as a Unicode code point. 00h shows as a space and
// FFh as a no-break space, both blank on the screen.
extern const std::array<char32_t, 256> code_page_437;

// The byte for a code point: ASCII (controls included) as itself, and every
// other glyph of the table; nothing for a character the code page lacks.
// One table look-up, whatever the code point.
std::optional<std::uint8_t> code_page_437_byte(char32_t code_point);

// Appends a code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// The glyph of one byte, as UTF-8.
std::string glyph_utf8(std::uint8_t byte);

// The glyphs of code page 437 bytes, as UTF-8.
std::string glyphs_utf8(std::string_view bytes);

// A text as UTF-8 with LF line ends, each byte as its code page 437 glyph.
std::string text_to_utf8(std::span<const std::uint8_t> text);

}  // namespace folivex
