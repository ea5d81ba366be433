// The documents and key scripts the benchmarks share: the largest document
// a package allows, in random letters and markup or in the hint sheet's
// lines, and a script of mapped keys.
#pragma once

#include <cstddef>
#include <random>
#include <string>

#include "document/carried_document.hpp"
#include "viewer/core/document_package.hpp"

namespace bench {

// Lines of 79 characters with some colour codes and labels, as many as fit
// the segment: 1768h + text + 2 x (lines + 1) must stay at or below FFF0h.
inline std::string largest_document() {
    std::string text;
    const std::size_t room = 0xFFF0 - 0x1768;
    std::mt19937 random(7);
    for (int line = 0;; ++line) {
        std::string l;
        while (l.size() < 79) {
            switch (random() % 12) {
            case 0: l += "~1E"; break;
            case 1: l += "~#" + std::to_string(random() % 10); break;
            default: l += static_cast<char>('a' + random() % 26);
            }
        }
        l.resize(79);
        if (l.back() == '~') l.back() = '.';
        std::size_t lines = line + 1;
        if (text.size() + l.size() + 2 + 2 * (lines + 1) > room) break;
        text += l + "\r\n";
    }
    return text;
}

inline std::string key_script(int count) {
    const char* keys[] = {"PgDn", "PgUp", "Down", "Up", "Left", "Right", "Home", "End", "Down", "PgDn"};
    std::mt19937 random(11);
    std::string script;
    for (int i = 0; i < count; ++i) {
        script += keys[random() % 10];
        script += i % 16 == 15 ? '\n' : ' ';
    }
    return script;
}

// The hint sheet's lines over and over (after a first line of the
// caller's, if any), up to the largest text whose package still fits the
// segment: code page 437 bytes, every line ended by CR LF.
inline std::string largest_hint_sheet(const std::string& first_line = {}) {
    auto sheet = folivex::carried_file("hint_sheet.txt");
    std::string lines(sheet.begin(), sheet.end());
    std::string text = first_line.empty() ? "" : first_line + "\r\n";
    std::size_t lf = first_line.empty() ? 0 : 1;  // line ends in `text`
    std::size_t at = 0;
    for (;;) {
        std::size_t end = lines.find('\n', at) + 1;
        std::size_t length = end - at;
        // The text and its line table, an entry for each line and one more.
        if (folivex::text_address + text.size() + length + 2 * (lf + 2) > folivex::package_limit) break;
        text.append(lines, at, length);
        ++lf;
        at = end == lines.size() ? 0 : end;
    }
    return text;
}

}  // namespace bench
