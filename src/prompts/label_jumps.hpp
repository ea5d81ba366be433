// Label jumps: F1 to F10, and the document's "~/0" to "~/9", bring the line
// of the next label with the wanted character to the top, the view starting
// at the label.
#pragma once

#include "frame/resume.hpp"
#include "frame/viewer.hpp"

namespace folivex {

Resume go_to_label(Viewer&, std::uint8_t label);

}  // namespace folivex
