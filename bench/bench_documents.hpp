// The documents and key scripts the benchmarks share: the largest document
// a package allows, and a script of mapped keys.
#pragma once

#include <cstddef>
#include <random>
#include <string>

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


}  // namespace bench
