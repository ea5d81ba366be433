// The search order: how a text search and a label jump visit the document's
// lines from the view. A first scan from a position in the start line to the
// next CR, then the lines below the start line to the last, then the lines
// from the first down to the start line again, whole; the first scan that
// finds ends the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "viewer/core/viewer.hpp"

namespace folivex {

// One scan from a position up to the next CR; true when it found.
using LineScan = std::function<bool(std::size_t start)>;

// The line of the first scan that finds, or nothing. The first scan begins
// `first_scan_skip` bytes past the start of start_line, counted without
// wrapping around; it is empty when that lies at or past the end of the text
// or start_line is not one of the document's lines. Its line is start_line,
// even when it ran on into a later line and found there.
std::optional<int> search_in_order(const Viewer&, int start_line, std::size_t first_scan_skip,
                                   const LineScan&);

// The first scan of a search from the view skips column_offset + 1 bytes:
// it begins one byte right of the view's left edge. column_offset is read
// as the machine's unsigned word, as the drawing reads it.
std::size_t past_view_edge(const Viewer&);

}  // namespace folivex
