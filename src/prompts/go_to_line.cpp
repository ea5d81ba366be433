#include "prompts/go_to_line.hpp"

namespace folivex {

// Not built yet: the key is taken and the view stays.
Resume go_to_line(Viewer&) { return Resume::loop_head; }

}  // namespace folivex
