#include "prompts/label_jumps.hpp"

namespace folivex {

// Not built yet: the key is taken and the view stays.
Resume go_to_label(Viewer&, std::uint8_t) { return Resume::loop_head; }

}  // namespace folivex
