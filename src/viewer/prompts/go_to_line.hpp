// Go to line: N asks for a line number, counted from 1 as the status row's
// Row shows it, and brings that line to the top; the sideways shift stays.
#pragma once

#include <cstdint>

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

inline constexpr std::uint8_t line_number_prompt_column = 19;

Resume go_to_line(Viewer&);

}  // namespace folivex
