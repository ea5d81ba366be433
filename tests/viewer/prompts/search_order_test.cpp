#include <gtest/gtest.h>

#include <vector>

#include "play.hpp"
#include "viewer/prompts/search_order.hpp"

namespace folivex {
namespace {

using testing::doc;

// Lines 0 "abc" (bytes 0 to 4), 1 "defgh" (5 to 11), 2 "ij" (12 to 15);
// N = 4 and the text ends at 16.
TEST(SearchOrder, VisitsTheScansInOrderAndStopsAtTheFirstFind) {
    struct Case {
        int start_line;
        std::size_t skip;
        std::size_t finds_at;               // the scan start that finds, or 99
        std::vector<std::size_t> scans;     // the start of every scan made
        std::optional<int> line;
    } cases[] = {
        {0, 1, 99, {1, 5, 12, 0}, std::nullopt},
        {1, 1, 99, {6, 12, 0, 5}, std::nullopt},
        {2, 1, 99, {13, 0, 5, 12}, std::nullopt},
        {2, 0, 99, {12, 0, 5, 12}, std::nullopt},
        // The first scan starts on the CR, on the LF, or in a later line.
        {0, 3, 99, {3, 5, 12, 0}, std::nullopt},
        {0, 4, 99, {4, 5, 12, 0}, std::nullopt},
        {0, 9, 9, {9}, 0},  // a find in line 1 belongs to the first scan's line
        // At or past the end of the text the first scan is empty.
        {2, 4, 99, {0, 5, 12}, std::nullopt},
        {2, 1000, 99, {0, 5, 12}, std::nullopt},
        {0, 70000, 99, {5, 12, 0}, std::nullopt},
        // A start line below the document: no first scan, every line wrapped.
        {3, 0, 99, {0, 5, 12}, std::nullopt},
        {200, 1, 99, {0, 5, 12}, std::nullopt},
        // Stops at the first scan that finds.
        {1, 1, 12, {6, 12}, 2},
        {1, 1, 0, {6, 12, 0}, 0},
        {1, 1, 5, {6, 12, 0, 5}, 1},
        {1, 0, 5, {5}, 1},
    };
    auto package = doc("abc\ndefgh\nij\n");
    VirtualPc pc;
    Viewer v(pc, package);
    for (const auto& c : cases) {
        std::vector<std::size_t> scans;
        auto line = search_in_order(v, c.start_line, c.skip, [&](std::size_t start) {
            scans.push_back(start);
            return start == c.finds_at;
        });
        EXPECT_EQ(scans, c.scans) << c.start_line << " " << c.skip;
        EXPECT_EQ(line, c.line) << c.start_line << " " << c.skip;
    }
}

TEST(SearchOrder, TheViewsEdgeIsReadAsAnUnsignedWord) {
    auto package = doc("x\n");
    VirtualPc pc;
    Viewer v(pc, package);
    struct Case {
        std::int16_t column_offset;
        std::size_t skip;
    } cases[] = {{0, 1}, {40, 41}, {1020, 1021}, {-26536, 39001}, {-1, 65536}};
    for (auto c : cases) {
        v.view.column_offset = c.column_offset;
        EXPECT_EQ(past_view_edge(v), c.skip) << c.column_offset;
    }
}

// The bytes behind the text are its line table, and a scan that begins on
// the last line's LF must not read them as text: a table whose entries hold
// "~#2" or "@*" is not a label or a match. The lengths below place those
// bytes: the table of "a" * 3092, "b" * 178, "z" * 20 is 68 17 7E 23 32 24
// 48 24, and that of "a" * 4822, "z" * 20 is 68 17 40 2A 56 2A. With the
// last line on top and the view shifted right by 20, the first scan starts
// on its LF; on both engines nothing is found.
TEST(SearchOrder, NoScanReadsPastTheEndOfTheText) {
    const std::string label_table = std::string(3092, 'a') + "\n" + std::string(178, 'b') + "\n" +
                                    std::string(20, 'z') + "\n";
    const std::string match_table = std::string(4822, 'a') + "\n" + std::string(20, 'z') + "\n";
    struct Case {
        const std::string& text;
        const char* keys;
        std::int16_t top_line;
    } cases[] = {
        {label_table, "\"N\" \"3\" Enter Right F2", 2},
        {match_table, "\"F\" \"@*\" Enter \"N\" \"2\" Enter Right \"F\" Enter", 1},
    };
    for (const auto& c : cases) {
        auto s = testing::play(doc(c.text), c.keys);
        EXPECT_EQ(s.state().top_line, c.top_line) << c.keys;
        EXPECT_EQ(s.state().column_offset, 20) << c.keys;
    }
}

}  // namespace
}  // namespace folivex
