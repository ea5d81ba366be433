// The text screen that the viewer draws on and every PC of folivex shows:
// 25 rows of 80 cells, each cell two bytes of video memory (the character,
// then its attribute).
#pragma once

#include <cstddef>
#include <cstdint>

namespace folivex {

inline constexpr std::uint8_t screen_rows = 25;
inline constexpr std::uint8_t screen_columns = 80;
inline constexpr std::size_t screen_bytes = std::size_t{screen_rows} * screen_columns * 2;

}  // namespace folivex
