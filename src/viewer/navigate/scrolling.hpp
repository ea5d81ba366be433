// Moving the view over the document: the routines of the cursor and paging
// keys, and the two one-line scrolls that move the picture by one row and
// draw only the line that comes into view.
#pragma once

#include "viewer/screen/screen_output.hpp"
#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

inline constexpr int lines_per_page = text_rows;  // a page is the text area
inline constexpr int shift_step = 20;
inline constexpr int largest_shift = 1020;

Resume shift_left(Viewer&);
Resume shift_right(Viewer&);
Resume go_to_top(Viewer&);  // column 0, line 0, the document's initial colour
Resume go_to_end(Viewer&);
Resume page_back(Viewer&);
Resume page_forward(Viewer&);
Resume line_forward(Viewer&);
Resume line_back(Viewer&);

// One line towards the end or the start, when the view can move.
Drawing scroll_forward_one(Viewer&);
Drawing scroll_back_one(Viewer&);

// Brings top_line into the range that fills the text area.
void clamp_top_line(Viewer&);

}  // namespace folivex
