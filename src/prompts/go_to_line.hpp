// Go to line: N asks for a line number and brings that line to the top.
#pragma once

#include "frame/resume.hpp"
#include "frame/viewer.hpp"

namespace folivex {

Resume go_to_line(Viewer&);

}  // namespace folivex
