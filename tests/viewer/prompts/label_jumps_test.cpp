#include <gtest/gtest.h>

#include "viewer/frame/command_loop.hpp"
#include "play.hpp"
#include "viewer/prompts/label_jumps.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;

struct JumpCase {
    std::string text;
    const char* keys;
    std::int16_t top_line, column_offset;
};

void check(const JumpCase& c) {
    auto s = play(doc(c.text), c.keys);
    EXPECT_TRUE(s.waiting()) << c.keys;
    EXPECT_EQ(s.state().top_line, c.top_line) << c.text << " | " << c.keys;
    EXPECT_EQ(s.state().column_offset, c.column_offset) << c.text << " | " << c.keys;
}

// Forty lines "line i"; the label in the line given.
std::string forty_lines_with(int labelled, const std::string& label) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + (i == labelled ? label : "") + "\n";
    return text;
}

TEST(LabelJumps, BringTheLabelsLineToTheTopAtTheLabel) {
    const JumpCase cases[] = {
        {"x\nab~#1cd\ny\n", "F1", 1, 2},
        {"x\nab~#1cd\ny\n", "F1 F1", 1, 2},  // the only label: found again, wrapped
        {"x\nab~#0c\n~#1\n", "F10", 1, 2},
        {"x\n~#1\nab~#5c\n", "F5", 2, 2},
        {"x\n~#9~#8\n", "F9", 1, 0},
        {"x\n~#9~#8\n", "F8", 1, 3},
        // No label with that character: the view stays.
        {"a\n~#2b\nc\n", "\"N\" \"2\" Enter F1", 1, 0},
        {"a\n~#2b\nc\n", "Right F1", 0, 20},
        {"a\n~#2b\nc\n", "F3", 0, 0},
    };
    for (const auto& c : cases) check(c);
    auto s = play(doc("x\nab~#1cd\ny123\n"), "F1");
    EXPECT_EQ(s.row(1), "cd");  // the view begins at the label, which is not drawn
    EXPECT_EQ(s.row(2), "23");
}

TEST(LabelJumps, RepeatedJumpsAlternateBetweenLabels) {
    const JumpCase cases[] = {
        {"x\n~#1a\ny\nz~#1b\n", "F1", 1, 0},
        {"x\n~#1a\ny\nz~#1b\n", "F1 F1", 3, 1},
        {"x\n~#1a\ny\nz~#1b\n", "F1 F1 F1", 1, 0},
        // Two on one line: between the two positions.
        {"x\na~#1b~#1c\n", "F1", 1, 1},
        {"x\na~#1b~#1c\n", "F1 F1", 1, 5},
        {"x\na~#1b~#1c\n", "F1 F1 F1", 1, 1},
    };
    for (const auto& c : cases) check(c);
}

TEST(LabelJumps, ReadTildePairsAndReScanTheByteBehindAHash) {
    const JumpCase cases[] = {
        {"x\n~~#1\n", "F1", 0, 0},        // a literal tilde, then "#1"
        {"x\n~~#1 ~#1\n", "F1", 1, 5},
        {"x\n~~~#1\n", "F1", 1, 2},       // the pair, then a label
        {"x\n~#~#1\n", "F1", 1, 2},       // found at the second tilde
        {"x\n~#x~#1\n", "F1", 1, 3},
        {"x\n~x~#1\n", "F1", 1, 2},
        {"x\n~#~~#1\n", "F1", 0, 0},      // "~~" after "~#": a pair again
        {"x\n~1~#1\n", "F1", 1, 2},
        // A CR ends the scan wherever it stands in a label.
        {"x\nab~\n#1\n", "F1", 0, 0},
        {"x\nab~#\n1\n", "F1", 0, 0},
        {"x\nab~#\n~#1\n", "F1", 2, 0},
    };
    for (const auto& c : cases) check(c);
}

TEST(LabelJumps, ALabelAtOrLeftOfTheViewsEdgeIsFoundLast) {
    const JumpCase cases[] = {
        {"~#1a\nb\n~#1c\n", "F1", 2, 0},
        {"~#1a\nb\n", "F1", 0, 0},
        {"aaaaa~#1" + std::string(20, 'a') + "\nb\n~#1c\n", "Right F1", 2, 0},
        {"aaaaa~#1" + std::string(20, 'a') + "\nb\n", "Right F1", 0, 5},
        // One byte right of the edge is found in the first scan.
        {"a~#1\nb\n~#1c\n", "F1", 0, 1},
        {std::string(21, 'a') + "~#1\nb\n~#1c\n", "Right F1", 0, 21},
        {std::string(20, 'a') + "~#1\nb\n~#1c\n", "Right F1", 2, 0},
        // The first scan runs on from a short top line, and the offset counts
        // from the start of that top line.
        {std::string(10, 'a') + "\n" + std::string(12, 'b') + "~#1\n", "Right F1", 0, 24},
        {std::string(10, 'a') + "\n" + std::string(8, 'b') + "~#1\n", "Right F1", 1, 8},
    };
    for (const auto& c : cases) check(c);
}

TEST(LabelJumps, ReachLine0FromAnyViewAndTheLastLineUnclamped) {
    auto first = play(doc(forty_lines_with(0, "~#4")), "End F4");
    EXPECT_EQ(first.state().top_line, 0);
    EXPECT_EQ(first.state().column_offset, 6);
    EXPECT_EQ(first.row(1), "");  // "line 0" lies left of the view

    auto last = play(doc(forty_lines_with(39, " ~#4 end")), "F4");
    EXPECT_EQ(last.state().top_line, 39);
    EXPECT_EQ(last.state().column_offset, 8);
    EXPECT_EQ(last.row(1), " end");
    for (int r = 2; r <= 23; ++r) EXPECT_EQ(last.row(r), "") << r;
    EXPECT_NE(last.status().find("Row=0040,Col=009"), std::string::npos) << last.status();
}

TEST(LabelJumps, TakeTheLabelsOffsetWhateverItsSize) {
    auto far = play(doc("x\n" + std::string(1500, 'a') + "~#1b\n"), "F1");
    EXPECT_EQ(far.state().column_offset, 1500);
    EXPECT_EQ(far.row(1), "b");
    EXPECT_NE(far.status().find("Col=501"), std::string::npos) << far.status();

    // Offsets past 32767 are negative as signed words and still count as
    // bytes from the line's start, for the drawing and the next jump.
    std::string line = "~#1" + std::string(39000, 'x') + "~#1xxxx~#1z";
    const JumpCase cases[] = {
        {line + "\ny\n", "F1", 0, static_cast<std::int16_t>(39003)},
        {line + "\ny\n", "F1 F1", 0, static_cast<std::int16_t>(39010)},
        {line + "\ny\n", "F1 F1 F1", 0, 0},
    };
    for (const auto& c : cases) check(c);
    auto s = play(doc(line + "\ny\n"), "F1 F1");
    EXPECT_EQ(s.row(1), "z");
}

TEST(LabelJumps, TheFirstScanNeverWrapsRoundTheSegment) {
    // Line 0: 30000 bytes, "abc" at 7000 and a label at 29990; line 1: 6000
    // bytes; line 2 begins at 36004. With the view at line 2 and shifted by
    // 29990, the first scan would begin at 65995: past the end of the text,
    // not, wrapped round, in line 0.
    std::string line0(30000, '-');
    line0.replace(7000, 3, "abc");
    line0.replace(29990, 3, "~#1");
    std::string text = line0 + "\n" + std::string(6000, 'y') + "\nshort\nz\n";
    const JumpCase cases[] = {
        {text, "F1", 0, 29990},
        {text, "F1 \"N\" \"3\" Enter", 2, 29990},
        {text, "F1 \"N\" \"3\" Enter F1", 0, 29990},
        {text, "F1 \"N\" \"3\" Enter \"F\" \"abc\" Enter", 0, 0},
    };
    for (const auto& c : cases) check(c);
}

TEST(LabelJumps, APendingLabelJumpsAsItsKeyDoes) {
    auto package = doc("x\nab~#5c\ny\n");
    VirtualPc pc;
    Viewer v(pc, package);
    v.view.pending_label = '5';
    v.view.scroll_request = scroll_forward;
    EXPECT_THROW(command_loop(v, Resume::loop_head), MachineStopped);
    EXPECT_EQ(v.view.top_line, 1);
    EXPECT_EQ(v.view.column_offset, 2);
    EXPECT_EQ(v.view.pending_label, 0);
    EXPECT_EQ(v.view.scroll_request, scroll_none);
    EXPECT_EQ(pc.character_at(1, 0), 'c');
}

TEST(FindLabelInLine, ScansFromThePositionToTheNextCr) {
    struct Case {
        const char* line;  // line 0, then "~#1" in line 1
        std::size_t from;
        std::uint8_t label;
        std::optional<std::size_t> found;
    } cases[] = {
        {"ab~#1", 0, '1', 2},   {"ab~#1", 2, '1', 2},       {"ab~#1", 3, '1', std::nullopt},
        {"ab~#1", 0, '2', std::nullopt}, {"~#2~#1", 0, '1', 3}, {"~#~#1", 0, '1', 2},
        {"~~#1", 0, '1', std::nullopt},  {"~~#1", 1, '1', 1},   // from the pair's second tilde
        {"ab", 3, '1', 4},      // from the LF the scan runs through line 1
        {"ab", 2, '1', std::nullopt},
        {"~#", 0, '\r', std::nullopt},
    };
    for (auto c : cases) {
        auto package = doc(std::string(c.line) + "\n~#1\n");
        VirtualPc pc;
        Viewer v(pc, package);
        EXPECT_EQ(find_label_in_line(v, c.from, c.label), c.found) << c.line << " " << c.from;
    }
}

}  // namespace
}  // namespace folivex
