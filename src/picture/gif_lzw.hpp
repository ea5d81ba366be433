// The compressed pixels of a GIF image: LZW codes of variable width, packed
// from the lowest bit up, in sub-blocks of up to 255 bytes, each led by its
// length (the code size byte before them and the empty block after them are
// the file writer's). The dictionary is a table indexed by a code and the
// next pixel, so that every pixel costs one look-up; it starts over with a
// clear code when its 4,096 codes are used up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace folivex::picture {

// Pixels below 2^minimum_code_size (2 to 8) as GIF sub-blocks.
std::vector<std::uint8_t> gif_lzw_blocks(std::span<const std::uint8_t> pixels, int minimum_code_size);

}  // namespace folivex::picture
