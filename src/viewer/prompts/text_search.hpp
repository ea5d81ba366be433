// Text search: F asks for a text and brings the next line that holds it to
// the top; C finds it again from the line below the top line without asking;
// the document's "~/{" carries a text and runs the same search. Letters a to
// z match their capitals; the document's bytes are compared as stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

inline constexpr std::uint8_t search_prompt_column = 15;

Resume find_text(Viewer&);
Resume continue_find(Viewer&);

// The "~/{" command, given the position just behind the brace: the text up
// to '}' or the line's end goes into search_field, the view steps one line
// down, and the search runs. The drawing that met the command is abandoned.
Resume embedded_find(Viewer&, std::size_t position_after_brace);

// Measures and upper-cases search_field's text, then searches from one byte
// right of the view's left edge on the top line.
Resume run_search(Viewer&);

// Whether the first search_length bytes of search_field stand in the text
// between the position and the next CR.
bool match_in_line(const Viewer&, std::size_t position);

// A letter from a to z as its capital; any other byte as it is.
std::uint8_t upper_case(std::uint8_t);

}  // namespace folivex
