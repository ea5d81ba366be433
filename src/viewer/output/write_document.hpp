// Writing the document: T asks for a file or printer name and writes the
// text to it byte for byte.
#pragma once

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

Resume write_document(Viewer&);

}  // namespace folivex
