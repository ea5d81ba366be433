// Writing an output file whole or not at all: the bytes go into a temporary
// file in the same folder, which is then renamed over the name asked for, so
// a failed write never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace folivex {

// Nothing on success, otherwise the one-line reason ("cannot write OUT: ...").
std::optional<std::string> write_file_atomically(const std::string& path,
                                                 std::span<const std::uint8_t> bytes);

}  // namespace folivex
