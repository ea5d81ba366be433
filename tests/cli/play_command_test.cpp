#include <gtest/gtest.h>

#include <sstream>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace {

using Output = folivex::testing::CommandOutput;

Output folivex(const std::string& arguments) { return folivex::testing::run_folivex(arguments); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

std::size_t code_points(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// One attribute, as the row's 160 hex digits.
std::string pairs(const std::string& hex) {
    std::string s;
    for (int i = 0; i < 80; ++i) s += hex;
    return s;
}

TEST(PlayCommand, PrintsTheScreenCursorAndEnd) {
    Output o = folivex("play --keys 'PgDn Down'");
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines(o.out);
    ASSERT_EQ(l.size(), 27u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(code_points(l[r]), 80u) << r;
    EXPECT_EQ(l[24].substr(l[24].size() - 17), "Row=0025,Col=001 ");
    EXPECT_EQ(l[25], "cursor 24 79");
    EXPECT_EQ(l[26], "waiting");
    EXPECT_EQ(o.err, "");
}

TEST(PlayCommand, AddsAttributesAndStateWhenAsked) {
    folivex::testing::ScratchFolder folder;
    Output o = folivex("play " + folder.write_text("doc.txt", "~4Ehello\r\n") + " --title Hi --attributes --state --keys Esc");
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines(o.out);
    ASSERT_EQ(l.size(), 25u + 25u + 2u + 10u);
    EXPECT_EQ(l[0].find("Hi"), 39u);
    EXPECT_EQ(l[25], pairs("70"));
    EXPECT_EQ(l[26].substr(0, 4), "4E4E");
    EXPECT_EQ(l[49], pairs("17"));
    EXPECT_EQ(l[50], "cursor 23 0");
    EXPECT_EQ(l[51], "ended 0");
    std::vector<std::string> state(l.begin() + 52, l.end());
    EXPECT_EQ(state, (std::vector<std::string>{"top_line 0", "column_offset 0", "draw_row 2",
                                               "text_attribute 78", "quit_requested 0",
                                               "pending_label 0", "scroll_request 0",
                                               "keys_locked 0", "output_suppressed 0",
                                               "direct_video 0"}));
}

TEST(PlayCommand, ShowsTheRefusalOfAVideoMode) {
    Output o = folivex("play --mode 1");
    ASSERT_EQ(o.status, 0);
    auto l = lines(o.out);
    EXPECT_EQ(l[0], "Wrong video mode, cannot display text" + std::string(43, ' '));
    EXPECT_EQ(l[25], "cursor 1 0");
    EXPECT_EQ(l[26], "ended 0");
}

TEST(PlayCommand, RefusesBadInputWithOneLine) {
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"play --keys 'PgDn Sideways'", "folivex: key script: unknown key \"Sideways\"\n"},
        {"play /nonexistent/doc.txt", "folivex: cannot open /nonexistent/doc.txt\n"},
        {"play --keys-file /nonexistent/keys", "folivex: cannot open key script /nonexistent/keys\n"},
        {"play --attribute 1G", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"play --mode x", "folivex: --mode needs a mode number from 0 to 255\n"},
        {"play --frobnicate", "folivex: unknown option --frobnicate\n"},
    };
    for (const auto& c : cases) {
        Output o = folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
}

TEST(PlayCommand, ReadsKeysFromAFile) {
    folivex::testing::ScratchFolder folder;
    Output o = folivex("play --keys-file " + folder.write_text("keys.txt", "PgDn\n  PgDn\twait:3\nEsc\n"));
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines(o.out);
    EXPECT_EQ(l[26], "ended 0");
}

}  // namespace
