// Pictures of the screen as PNG files, written with libpng: a palette image
// of the 16 VGA colours, four bits a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/cell_renderer.hpp"

namespace folivex::picture {

// The bytes of the PNG file. Throws std::runtime_error if libpng fails.
std::vector<std::uint8_t> png_bytes(const IndexedImage&);

}  // namespace folivex::picture
