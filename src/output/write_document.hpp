// Writing the document: T asks for a file or printer name and writes the
// text to it byte for byte.
#pragma once

#include "viewer/resume.hpp"
#include "viewer/viewer.hpp"

namespace folivex {

Resume write_document(Viewer&);

}  // namespace folivex
