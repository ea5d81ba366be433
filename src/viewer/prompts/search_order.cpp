/*
 * Runs the caller's scan over the lines in wrap-around order and reports the line found, leaving
 * the view for the caller to move.
 */
#include "viewer/prompts/search_order.hpp"

#include <algorithm>

namespace folivex {

std::optional<int> search_in_order(const Viewer& v, int start_line, std::size_t first_scan_skip,
                                   const LineScan& scan) {
    const int last_line = v.line_entries() - 2;
    auto line_start = [&](int line) { return v.line_start(static_cast<std::size_t>(line)); };

    if (start_line >= 0 && start_line <= last_line) {
        std::size_t first = line_start(start_line) + first_scan_skip;
        if (first < v.package.text.size() && scan(first)) return start_line;
    }
    for (int line = std::max(start_line + 1, 0); line <= last_line; ++line)
        if (scan(line_start(line))) return line;
    // The start line comes again for matches its first scan skipped.
    for (int line = 0; line <= std::min(start_line, last_line); ++line)
        if (scan(line_start(line))) return line;
    return std::nullopt;
}

std::size_t past_view_edge(const Viewer& v) {
    return std::size_t{static_cast<std::uint16_t>(v.view.column_offset)} + 1;
}

}  // namespace folivex
