// Running a command line from the document: "~/X{...}" hands the machine to
// the command interpreter named by COMSPEC, with "/C " and the command line,
// then pauses for a key. The caller then goes to the top of the document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "viewer/core/viewer.hpp"

namespace folivex {

// The longest command line that fits DOS's command tail behind "/C ".
inline constexpr std::size_t longest_command_line = 123;

// Given the position right after the X. Gives the position after what it
// took from the line.
std::size_t run_command(Viewer&, std::size_t position);

// The paragraphs of the program's memory block: the prefix and the image up
// to the end of the line table, rounded up.
std::uint16_t image_paragraphs(const DocumentPackage&);

// The value of the environment block's COMSPEC entry, when its '=' stands
// within the block's first 255 bytes.
std::optional<std::string> find_comspec(std::span<const std::uint8_t> environment);

}  // namespace folivex
