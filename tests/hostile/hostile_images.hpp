// The hostile images of tests/hostile, assembled at build time: the bytes
// of the MZ file made from NAME.asm, by NAME.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace folivex {

std::span<const std::uint8_t> hostile_image(std::string_view name);

}  // namespace folivex
