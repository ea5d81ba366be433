#include <gtest/gtest.h>

#include "document/carried_document.hpp"
#include "play.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;

// 30 lines, N = 31; line i reads "line i" from byte 20 on.
const DocumentPackage& thirty_lines() {
    static const DocumentPackage package = [] {
        std::string text;
        for (int i = 0; i < 30; ++i) text += std::string(20, '.') + "line " + std::to_string(i) + "\n";
        return doc(text);
    }();
    return package;
}

// From top_line 7 (PgDn on 30 lines), the text typed at the N prompt.
std::int16_t top_line_after(const std::string& typed) {
    auto s = play(thirty_lines(), "PgDn \"N\" " + typed + " Enter");
    EXPECT_TRUE(s.waiting());
    return s.state().top_line;
}

TEST(GoToLine, ReadsTheNumberAsTheTableSays) {
    constexpr std::int16_t stays = 7;
    struct Case {
        const char* typed;  // key script tokens
        std::int16_t top_line;
    } cases[] = {
        // Digits, leading zeros allowed; 0 and 1 both give the first line.
        {"\"1\"", 0},      {"\"0\"", 0},      {"\"0001\"", 0},   {"\"12\"", 11},
        {"\"0012\"", 11},  {"\"030\"", 29},   {"\"9\"", 8},
        // Up to three leading spaces.
        {"\" 1\"", 0},     {"\"  12\"", 11},  {"\"   5\"", 4},
        // A space or the end completes the number; what follows is not read.
        {"\"12 x\"", 11},  {"\"1 2\"", 0},    {"\"3 \"", 2},     {"\" 4 ~\"", 3},
        {"\"2\" Right Right \"x\"", 1},
        // Refused: other bytes, four spaces, spaces alone.
        {"\"1x\"", stays}, {"\"x\"", stays},  {"\"x1\"", stays}, {"\"-1\"", stays},
        {"\"1.5\"", stays}, {"\" x\"", stays}, {"\"  -\"", stays}, {"\"12x \"", stays},
        {"\"    \"", stays}, {"\"   \"", stays}, {"\" \"", stays},
        {"Right Right Right Right", stays},
        // Empty: Enter on nothing, or Esc.
        {"", stays},       {"\"5\" Home", stays},
    };
    for (auto c : cases) EXPECT_EQ(top_line_after(c.typed), c.top_line) << c.typed;
    auto escaped = play(thirty_lines(), "PgDn \"N\" \"5\" Esc");
    EXPECT_EQ(escaped.state().top_line, stays);
}

TEST(GoToLine, TakesNumbersUpToNAndLeavesTopLineUnclamped) {
    struct Case {
        const char* typed;
        std::int16_t top_line;
    } cases[] = {
        {"\"30\"", 29},  // the last line alone on row 1
        {"\"31\"", 30},  // N: nothing of the document is shown
        {"\"32\"", 7},   {"\"9999\"", 7},
    };
    for (auto c : cases) EXPECT_EQ(top_line_after(c.typed), c.top_line) << c.typed;
}

TEST(GoToLine, TheCarriedHintSheetsLastLineAndN) {
    const DocumentPackage& sheet = carried_package();
    ASSERT_EQ(sheet.line_entries(), 280);
    std::string last_line(sheet.text.begin() + sheet.line_table[278], sheet.text.end() - 2);

    auto last = play(sheet, "\"N\" \"279\" Enter");
    EXPECT_EQ(last.state().top_line, 278);
    EXPECT_EQ(last.row(1), last_line.substr(0, last_line.find_last_not_of(' ') + 1));
    for (int r = 2; r <= 23; ++r) EXPECT_EQ(last.row(r), "") << r;

    auto n = play(sheet, "\"N\" \"280\" Enter");
    EXPECT_EQ(n.state().top_line, 279);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(n.row(r), "") << r;
    EXPECT_NE(n.status().find("Row=0280,Col=001"), std::string::npos) << n.status();

    auto above = play(sheet, "End \"N\" \"281\" Enter");
    EXPECT_EQ(above.state().top_line, 256);
}

TEST(GoToLine, KeepsTheSidewaysShift) {
    auto s = play(thirty_lines(), "Right \"N\" \"5\" Enter");
    EXPECT_EQ(s.state().top_line, 4);
    EXPECT_EQ(s.state().column_offset, 20);
    EXPECT_EQ(s.row(1), "line 4");
    EXPECT_EQ(s.row(2), "line 5");
    EXPECT_NE(s.status().find("Row=0005,Col=021"), std::string::npos) << s.status();
}

TEST(GoToLine, KeypadEditingKeysTypeNoDigits) {
    struct Case {
        const char* typed;
        std::int16_t top_line;
    } cases[] = {
        {"KP2 KP3", 22},
        {"KP5 KP8 KP9", 7},  // 589 is above N
        {"KP1 KP4 KP6 KP7 KP0 \"3\"", 2},
        {"\"12\" Left KP.", 0},  // Del
        {"KP6 KP6 \"9\"", 8},    // two spaces appended by Right, then 9
    };
    for (auto c : cases) EXPECT_EQ(top_line_after(c.typed), c.top_line) << c.typed;
}

}  // namespace
}  // namespace folivex
