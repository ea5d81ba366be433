// Label jumps: F1 to F10, and the document's "~/0" to "~/9", bring the line
// of the next label with the wanted character to the top, the view starting
// at the label. A label is '~', '#' and its character anywhere in a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

// Searches from one byte right of the view's left edge on the top line.
Resume go_to_label(Viewer&, std::uint8_t label);

// One scan from the position up to the next CR: the position of the '~' of
// the first label with that character, or nothing.
std::optional<std::size_t> find_label_in_line(const Viewer&, std::size_t position,
                                              std::uint8_t label);

}  // namespace folivex
