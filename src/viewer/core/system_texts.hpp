// The viewer's own texts, byte for byte as the executable image holds them.
// Texts printed through DOS end in '$'; prompts printed by teletype end in a
// zero byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace folivex {

using namespace std::string_view_literals;

inline constexpr std::string_view wrong_video_mode_message =
    "\x07Wrong video mode, cannot display text\r\n$"sv;

inline constexpr std::string_view press_any_key_message =
    "\r\nPress any key to continue.......$"sv;

inline constexpr std::string_view write_prompt =
    "  If you want to write to a file enter the file name.\r\n"
    "  If you want to print the file enter LPT1 or LPT2\r\n"
    "\n"
    "  ENTER: $"sv;

// CR, the question, spaces to 80 characters, a zero byte.
inline constexpr std::string_view go_to_line_prompt =
    "\rEnter line number:                                                             \0"sv;
inline constexpr std::string_view search_prompt =
    "\rEnter string:                                                                  \0"sv;

// The status row as it starts: the help text in bytes 0 to 62, then the Row
// and Col fields and a space.
inline constexpr std::string_view initial_status_line =
    "Esc=Quit,T=Write,F=Find,C=Cont,Keys=\x18,\x19,\x1a,\x1b,PgUp,PgDn,Home,End,"
    "Row=0000,Col=000 "sv;

inline constexpr std::size_t help_text_size = 63;
inline constexpr std::size_t row_digits_at = 67;     // four digits, 67 to 70
inline constexpr std::size_t column_digits_at = 76;  // three digits, 76 to 78

// A text's bytes, for the platform's print and write services.
inline std::span<const std::uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

static_assert(wrong_video_mode_message.size() == 41);
static_assert(press_any_key_message.size() == 35);
static_assert(write_prompt.size() == 118);
static_assert(go_to_line_prompt.size() == 81);
static_assert(search_prompt.size() == 81);
static_assert(initial_status_line.size() == 80);
static_assert(initial_status_line.substr(63, 4) == "Row=");
static_assert(initial_status_line.substr(72, 4) == "Col=");

}  // namespace folivex
