// The test helper: a small document, a key script, and the screen a person
// would see at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/make_package.hpp"
#include "run/headless_run.hpp"

namespace folivex::testing {

// A package of the text, with every lone LF made CR LF.
inline DocumentPackage doc(const std::string& text, const std::string& title = "Test",
                           std::uint8_t attribute = 0x1F) {
    std::string crlf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
        crlf += text[i];
    }
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(crlf.data()), crlf.size()},
                             title, attribute);
    EXPECT_TRUE(made) << made.error;
    return made ? *made.value : DocumentPackage{};
}

struct Screen {
    HeadlessRun run;

    // The row's 80 character bytes.
    std::string cells(int r) const {
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(run.pc->character_at(r, c));
        return s;
    }
    // The row with zero bytes as spaces and trailing spaces dropped.
    std::string row(int r) const {
        std::string s = cells(r);
        for (char& ch : s)
            if (ch == '\0') ch = ' ';
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::uint8_t attribute(int r, int c) const { return run.pc->attribute_at(r, c); }
    // The row's attributes as upper-case hex pairs, "1F1F..."
    std::string attributes(int r) const {
        static const char* hex = "0123456789ABCDEF";
        std::string s;
        for (int c = 0; c < 80; ++c) {
            s += hex[attribute(r, c) >> 4];
            s += hex[attribute(r, c) & 15];
        }
        return s;
    }
    CursorPosition cursor() const { return run.pc->cursor(); }
    const ViewState& state() const { return run.view; }
    bool ended() const { return run.end == HeadlessRun::End::ended; }
    bool waiting() const { return run.end == HeadlessRun::End::waiting; }
    bool stuck() const { return run.end == HeadlessRun::End::stuck; }
    std::string status() const { return row(24); }
};

inline Screen play(const DocumentPackage& package, const std::string& keys, std::uint8_t mode = 3) {
    auto script = parse_key_script(keys);
    EXPECT_TRUE(script) << script.error;
    return {run_headless(package, script ? *script.value : KeyScript{}, mode)};
}

// The same attribute for n cells.
inline std::string repeated(const std::string& pair, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += pair;
    return s;
}

}  // namespace folivex::testing
