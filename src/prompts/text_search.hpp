// Text search: F asks for a text and brings the next line that holds it to
// the top; C finds it again without asking.
#pragma once

#include "frame/resume.hpp"
#include "frame/viewer.hpp"

namespace folivex {

Resume find_text(Viewer&);
Resume continue_find(Viewer&);

}  // namespace folivex
