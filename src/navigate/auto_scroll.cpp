#include "navigate/auto_scroll.hpp"

namespace folivex {

// Not built yet: the key is taken and nothing moves.
Resume auto_scroll(Viewer& v, ScrollDirection direction) {
    v.auto_scroll_direction = static_cast<std::uint8_t>(direction);
    return Resume::loop_head;
}

}  // namespace folivex
