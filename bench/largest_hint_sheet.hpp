// The largest document the benchmarks read as a person would: the hint
// sheet's lines over and over (after a first line of the caller's, if any),
// up to the largest text whose package still fits the segment. Code page 437
// bytes, every line ended by CR LF, the line-drawing and accented glyphs
// included.
#pragma once

#include <algorithm>
#include <string>

#include "document/carried_document.hpp"
#include "frame/document_package.hpp"

namespace folivex::bench {

inline std::string largest_hint_sheet(const std::string& first_line = {}) {
    auto sheet = carried_file("hint_sheet.txt");
    std::string lines(sheet.begin(), sheet.end());
    std::string text = first_line.empty() ? "" : first_line + "\r\n";
    std::size_t lf = first_line.empty() ? 0 : 1;  // line ends in `text`
    std::size_t at = 0;
    for (;;) {
        std::size_t end = lines.find('\n', at) + 1;
        std::size_t length = end - at;
        // The text and its line table, an entry for each line and one more.
        if (text_address + text.size() + length + 2 * (lf + 2) > package_limit) break;
        text.append(lines, at, length);
        ++lf;
        at = end == lines.size() ? 0 : end;
    }
    return text;
}

}  // namespace folivex::bench
