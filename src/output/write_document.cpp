#include "output/write_document.hpp"

namespace folivex {

// Not built yet: the key is taken and nothing is written.
Resume write_document(Viewer&) { return Resume::loop_head; }

}  // namespace folivex
