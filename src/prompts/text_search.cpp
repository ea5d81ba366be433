#include "prompts/text_search.hpp"

namespace folivex {

// Not built yet: the keys are taken and the view stays.
Resume find_text(Viewer&) { return Resume::loop_head; }
Resume continue_find(Viewer&) { return Resume::loop_head; }

}  // namespace folivex
