// Auto-scroll: the view moves by itself, one line at a time, paced on the
// BIOS tick count, while the keyboard is polled between steps.
#pragma once

#include "frame/resume.hpp"
#include "frame/viewer.hpp"

namespace folivex {

enum class ScrollDirection : std::uint8_t { forward = 0, backward = 1 };

Resume auto_scroll(Viewer&, ScrollDirection);

}  // namespace folivex
