#include "render/embedded_commands.hpp"

namespace folivex {

// Every command letter is taken with its '/' and does nothing yet.
EmbeddedCommand run_embedded_command(Viewer&, std::size_t slash_position) {
    return {slash_position + 2, false, drawing_finished};
}

}  // namespace folivex
