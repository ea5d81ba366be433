// The nasm programs of tests/pc/cpu/programs, assembled at build time: the
// bytes of the MZ file made from NAME.asm, by NAME.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace folivex {

std::span<const std::uint8_t> test_program(std::string_view name);

inline std::vector<std::uint8_t> test_program_bytes(std::string_view name) {
    auto bytes = test_program(name);
    return {bytes.begin(), bytes.end()};
}

}  // namespace folivex
