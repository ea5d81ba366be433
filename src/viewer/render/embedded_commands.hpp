// The document's "~/" commands. A command acts when its line is drawn, where
// it stands in the line: it either lets the line go on after what it took, or
// abandons the drawing and names where the command loop goes on.
#pragma once

#include <cstddef>

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

struct EmbeddedCommand {
    std::size_t next = 0;         // the position after the '/', the letter and its text
    bool drew_frame_row = false;  // the title or status row was drawn (F, H)
    Drawing abandoned;            // set when the command abandons the drawing
};

// Given the position of the '/' of a "~/" in the line being drawn.
EmbeddedCommand run_embedded_command(Viewer&, std::size_t slash_position);

}  // namespace folivex
