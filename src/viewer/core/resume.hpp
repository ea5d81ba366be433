// Where the command loop goes on. Command routines never return into the
// loop's middle: each hands back the step at which the loop continues, and a
// drawing that an embedded command abandons hands back the step that command
// names. The loop is one flat loop over these values, so however often
// drawings are abandoned nothing of them stays on the stack.
#pragma once

#include <optional>

namespace folivex {

enum class Resume {
    redraw,         // redraw_screen: clear, title, text area, then the status update
    status_update,  // update_status_line, then the head
    loop_head,      // requests first, then the next key
    exit,           // exit_viewer
    // Continuations of abandoned drawings.
    go_to_top,                  // column 0, line 0, initial colour, redraw
    scroll_back_then_redraw,    // "~/U"
    scroll_forward_then_redraw, // "~/D"
};

// What a drawing gives back: nothing when it finished, the continuation when
// an embedded command abandoned it.
using Drawing = std::optional<Resume>;
inline constexpr Drawing drawing_finished = std::nullopt;

}  // namespace folivex
