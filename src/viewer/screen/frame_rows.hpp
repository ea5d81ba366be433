// The rows that frame the document: the title on row 0 and the status row on
// row 24, both drawn from their 80-byte buffers in black on light grey, cell
// by cell, so that they follow the output path like the text.
#pragma once

#include "viewer/core/viewer.hpp"

namespace folivex {

void draw_title_line(Viewer&);
void draw_status_line(Viewer&);
// Writes the Row and Col digits into the status line, then draws it.
void update_status_line(Viewer&);
// The first step of every full redraw: the text area cleared, the title drawn.
void clear_and_draw_title(Viewer&);

}  // namespace folivex
