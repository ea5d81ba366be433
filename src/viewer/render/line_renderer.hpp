// The line renderer: the document's lines on rows 1 to 23, each shifted by
// column_offset, with the '~' markup read as the line is drawn and only as
// far as it is drawn. A drawing finishes, or an embedded command abandons it
// and names where the command loop goes on.
#pragma once

#include <cstddef>
#include <optional>

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

// Up to 23 lines from top_line on rows 1 to 23.
Drawing draw_text_area(Viewer&);

// Draws line `line` on row draw_row, placed by skip_columns; a line with no
// visible part leaves the row as it is. A line index outside the document
// draws nothing.
Drawing draw_text_line(Viewer&, int line);

// Passes over column_offset bytes from a line's first byte: the position at
// which drawing begins, or nothing when the line ends among them.
std::optional<std::size_t> skip_columns(const Viewer&, std::size_t line_start);

// Draws from a position on row draw_row, columns 0 to 79.
Drawing draw_line(Viewer&, std::size_t position);

// Two hex digits at the position set text_attribute and are passed over;
// anything else changes nothing. Gives the position after what was taken.
std::size_t parse_colour_code(Viewer&, std::size_t position);

// A colour code at the very start of the document sets text_attribute.
void apply_initial_colour(Viewer&);

}  // namespace folivex
