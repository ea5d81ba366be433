#include <gtest/gtest.h>

#include <random>

#include "document/carried_document.hpp"
#include "viewer/navigate/navigate_harness.hpp"
#include "viewer/navigate/scrolling.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::numbered_lines;
using testing::play;
using testing::redrawn_at;
using testing::RecordingPc;
using testing::run_recorded;
using testing::times;
using Op = RecordingPc::Op;

// Line i of a package without its line end.
std::string line_of(const DocumentPackage& p, int i) {
    std::string s(p.text.begin() + p.line_table[i], p.text.begin() + p.line_table[i + 1]);
    return s.substr(0, s.size() - 2);
}

// What row r shows of a line drawn at a column offset: its bytes from the
// offset on, at most 80, trailing blanks dropped as Screen::row does.
std::string shown(const std::string& line, std::size_t offset) {
    if (offset >= line.size()) return "";
    std::string s = line.substr(offset, 80);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(Paging, EachKeyLeavesTheViewThatARedrawThereShows) {
    auto package = doc(numbered_lines(100));  // N = 101: the last full page starts at 77
    struct Case {
        std::string keys;
        std::int16_t top_line;
    } cases[] = {
        {"", 0},
        {"PgDn", 23},
        {"PgDn PgDn PgDn", 69},
        {times(4, "PgDn"), 77},
        {times(9, "PgDn"), 77},
        {"End", 77},
        {"End PgUp", 54},
        {"End PgUp PgUp PgUp PgUp", 0},
        {times(5, "Down") + "PgUp", 0},
        {"PgDn PgUp", 0},
        {"End Home", 0},
        {"Down Down Down", 3},
        {"Down Down Up", 1},
        {"Up Up", 0},
        {"End Down Down", 77},
        {"PgDn Up", 22},
        {"End Up Up", 75},
        {"PgUp", 0},
    };
    for (const auto& c : cases) {
        auto s = play(package, c.keys);
        EXPECT_EQ(s.state().top_line, c.top_line) << c.keys;
        EXPECT_EQ(s.state().column_offset, 0) << c.keys;
        EXPECT_TRUE(s.run.pc->video_memory() == redrawn_at(package, c.top_line, 0)) << c.keys;
    }
}

TEST(Paging, EndOnTheHintSheetShowsItsLastPage) {
    const DocumentPackage& sheet = carried_package();
    auto run = run_recorded(sheet, "End Down");
    const auto& s = run.screen;
    EXPECT_EQ(s.state().top_line, 256);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(s.row(r), shown(line_of(sheet, 255 + r), 0)) << r;
    EXPECT_EQ(s.status().substr(63), "Row=0257,Col=001");
    // Down at the end: no scroll, no line drawn, only the status update.
    EXPECT_EQ(run.pc().window_ops.back().op, Op::clear);
    EXPECT_EQ(run.pc().count(Op::clear), 2u);
    EXPECT_EQ(run.pc().status_draw_ticks.size(), 3u);
}

TEST(Paging, OnlyJumpsPagesAndShiftsRedrawTheTextArea) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::string(100, 'a' + i % 26) + "\n";
    auto package = doc(text);
    const std::set<int> all_rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    struct Case {
        const char* keys;
        std::vector<Op> ops;   // the window operations of the last key
        std::set<int> rows;    // the rows it wrote
    } cases[] = {
        {"Down", {Op::up}, {23, 24}},
        {"PgDn Up", {Op::down}, {1, 24}},
        {"Up", {}, {}},
        {"PgUp", {}, {}},
        {"End Down", {}, {24}},
        {"PgDn", {Op::clear}, all_rows},
        {"End PgDn", {Op::clear}, all_rows},
        {"PgDn PgUp", {Op::clear}, all_rows},
        {"Home", {Op::clear}, all_rows},
        {"End", {Op::clear}, all_rows},
        {"Left", {Op::clear}, all_rows},
        {"Right", {Op::clear}, all_rows},
    };
    for (const auto& c : cases) {
        auto run = run_recorded(package, c.keys, [](RecordingPc& pc) { pc.only_last_key = true; });
        std::vector<Op> ops;
        for (auto w : run.pc().window_ops) ops.push_back(w.op);
        EXPECT_EQ(ops, c.ops) << c.keys;
        EXPECT_EQ(run.pc().rows_written, c.rows) << c.keys;
    }
}

TEST(Paging, DocumentsThatFitOnOnePageStayAtTheTop) {
    const char* keys[] = {"Down", "Down Down Up", "PgDn", "End", "End Up", "PgDn PgUp",
                          "Ctrl+S wait:40", "End \"U\" wait:40"};
    for (int lines : {1, 2, 22, 23}) {
        auto package = doc(numbered_lines(lines));
        for (const char* k : keys) {
            auto run = run_recorded(package, k);
            EXPECT_EQ(run.screen.state().top_line, 0) << lines << " lines, " << k;
            EXPECT_TRUE(run.pc().step_ticks().empty()) << lines << " lines, " << k;
            EXPECT_EQ(run.screen.row(1), "line 0") << lines << " lines, " << k;
        }
    }
}

TEST(Paging, HomeAndEndResetTheColumnOffsetAndTheOtherKeysKeepIt) {
    auto package = doc(numbered_lines(100));
    struct Case {
        const char* key;
        std::int16_t column_offset, top_line;
    } cases[] = {
        {"Home", 0, 0}, {"End", 0, 77}, {"PgUp", 40, 0}, {"PgDn", 40, 23},
        {"Up", 40, 0},  {"Down", 40, 1},
    };
    for (auto c : cases) {
        auto s = play(package, std::string("Right Right ") + c.key);
        EXPECT_EQ(s.state().column_offset, c.column_offset) << c.key;
        EXPECT_EQ(s.state().top_line, c.top_line) << c.key;
    }
}

TEST(Paging, HomeAppliesTheInitialColourCodeAgain) {
    std::string rest;
    for (int i = 1; i < 60; ++i) rest += i == 30 ? "~4Fcolour\n" : "plain\n";
    struct Case {
        std::string first_line;
        std::uint8_t after_home;
    } cases[] = {
        {"~2Efirst\n", 0x2E},  // the document's own colour comes back
        {"first\n", 0x4F},     // the last colour drawn stays
    };
    for (const auto& c : cases) {
        auto s = play(doc(c.first_line + rest), "PgDn PgDn Home");
        EXPECT_EQ(s.state().text_attribute, c.after_home) << c.first_line;
        EXPECT_EQ(s.row(1), "first");
        EXPECT_EQ(s.attribute(1, 0), c.after_home) << c.first_line;
        EXPECT_EQ(s.attribute(23, 79), c.after_home) << c.first_line;  // cleared in it
    }
}

// A document line of 1,100 bytes, then short ones.
std::string long_line() {
    std::string line;
    for (int i = 0; i < 1100; ++i) line += static_cast<char>('A' + i % 26);
    return line;
}

TEST(SidewaysShift, RightGoesUpInTwentiesTo1020AndStays) {
    auto package = doc(long_line() + "\nshort\n");
    for (int presses = 0; presses <= 53; ++presses) {
        int expected = std::min(20 * presses, 1020);
        auto s = play(package, times(presses, "Right"));
        EXPECT_EQ(s.state().column_offset, expected) << presses;
        EXPECT_EQ(s.row(1), shown(long_line(), expected)) << presses;
        EXPECT_EQ(s.row(2), expected == 0 ? "short" : "") << presses;
        char col[8];
        std::snprintf(col, sizeof col, "%03d", (expected + 1) % 1000);
        EXPECT_EQ(s.status().substr(72), std::string("Col=") + col) << presses;
    }
}

TEST(SidewaysShift, LeftGoesBackInTwentiesAndStopsAtZero) {
    auto package = doc(long_line() + "\n");
    struct Case {
        std::string keys;
        std::int16_t column_offset;
    } cases[] = {
        {"Left", 0},
        {"Right Left Left", 0},
        {"Right Right Right Left", 40},
        {times(60, "Right") + times(2, "Left"), 980},
    };
    for (const auto& c : cases) {
        auto run = run_recorded(package, c.keys);
        EXPECT_EQ(run.screen.state().column_offset, c.column_offset) << c.keys;
        EXPECT_EQ(run.screen.row(1), shown(long_line(), c.column_offset)) << c.keys;
    }
    // Left at 0 still redraws.
    auto run = run_recorded(package, "Left", [](RecordingPc& pc) { pc.only_last_key = true; });
    EXPECT_EQ(run.pc().count(Op::clear), 1u);
}

// A view as a label jump or go to line may leave it, redrawn, then one
// command routine.
struct DrivenViewer {
    VirtualPc pc;
    Viewer v;
    DrivenViewer(const DocumentPackage& p, std::int16_t top_line, std::int16_t column_offset)
        : v(pc, p) {
        v.view.top_line = top_line;
        v.view.column_offset = column_offset;
        redraw_screen(v);
        update_status_line(v);
    }
};

TEST(SidewaysShift, StepsFromAnOffsetThatALabelJumpLeft) {
    auto package = doc(long_line() + "\n");
    struct Case {
        std::int16_t from, after_left, after_right;
    } cases[] = {
        {7, 0, 27}, {19, 0, 39}, {20, 0, 40}, {1001, 981, 1020}, {1020, 1000, 1020}, {1100, 1080, 1020},
    };
    for (auto c : cases) {
        DrivenViewer left(package, 0, c.from), right(package, 0, c.from);
        EXPECT_EQ(left.v.view.column_offset, c.from);
        EXPECT_EQ(shift_left(left.v), Resume::redraw);
        EXPECT_EQ(left.v.view.column_offset, c.after_left) << c.from;
        EXPECT_EQ(shift_right(right.v), Resume::redraw);
        EXPECT_EQ(right.v.view.column_offset, c.after_right) << c.from;
    }
}

// A label jump may leave an offset beyond 32767, which reads as a negative
// word. The shifts add and subtract in 16 bits and compare what comes out.
TEST(SidewaysShift, WrapsInSixteenBitsNearTheEndOfTheSignedRange) {
    std::string line;
    for (int i = 0; i < 41000; ++i) line += static_cast<char>('A' + i / 20 % 26);
    auto package = doc(line + "\n");
    struct Case {
        int from;  // as the label jump left it, unsigned
        bool right;
        int to;    // unsigned
    } cases[] = {
        {32747, true, 1020},   // 32767 fits: above 1020
        {32760, true, 32780},  // 32780 is negative as a word: not above 1020
        {32770, true, 32790},
        {32770, false, 32750}, // 32750 is positive as a word: not below 0
        {32800, false, 0},     // 32780 is negative as a word
        {40000, true, 40020},
        {40000, false, 0},
    };
    for (auto c : cases) {
        DrivenViewer d(package, 0, static_cast<std::int16_t>(c.from));
        EXPECT_EQ((c.right ? shift_right : shift_left)(d.v), Resume::redraw);
        EXPECT_EQ(static_cast<std::uint16_t>(d.v.view.column_offset), c.to)
            << c.from << (c.right ? " Right" : " Left");
        // The row shows the line from there on, as the unsigned count skips.
        redraw_screen(d.v);
        EXPECT_EQ(d.pc.character_at(1, 0), line[c.to]) << c.from << (c.right ? " Right" : " Left");
    }
}

// The same, driven by keys on both engines: the label jumps leave offsets
// beyond 32767, and the shifts, the Col digits and the sideways skip of the
// executable's own viewer give what the C++ viewer gives.
TEST(SidewaysShift, WrapsTheSameOnBothEnginesAfterLabelJumpsFarIntoALine) {
    std::string line;
    for (int i = 0; i < 41000; ++i) line += static_cast<char>('A' + i / 20 % 26);
    line.insert(40000, "~#2");
    line.insert(32760, "~#1");
    auto package = doc(line + "\n");
    struct Case {
        const char* keys;
        int column_offset;  // unsigned
    } cases[] = {
        {"F1", 32760},
        {"F1 Right", 32780},       // negative as a word: not above 1020
        {"F1 Left Left", 32720},
        {"F2", 40003},
        {"F2 Left", 0},            // 39983 is negative as a word
        {"F2 Right Down Up", 40023},
        {"F1 F1 F2", 40003},
    };
    for (const auto& c : cases) {
        auto s = play(package, c.keys);
        EXPECT_EQ(static_cast<std::uint16_t>(s.state().column_offset), c.column_offset) << c.keys;
        std::string col = std::to_string(1000 + (c.column_offset + 1) % 1000).substr(1);
        EXPECT_EQ(s.status().substr(76, 3), col) << c.keys;
    }
}

TEST(Paging, MovesFromATopLineBeyondTheLastFullPage) {
    auto package = doc(numbered_lines(100));  // the last full page starts at 77
    struct Case {
        const char* routine;
        Resume (*run)(Viewer&);
        std::int16_t from, top_line;
        Resume resume;
    } cases[] = {
        {"page_forward", page_forward, 90, 77, Resume::redraw},
        {"page_forward", page_forward, 100, 77, Resume::redraw},
        {"page_back", page_back, 100, 77, Resume::redraw},
        {"page_back", page_back, 90, 67, Resume::redraw},
        {"go_to_end", go_to_end, 95, 77, Resume::redraw},
        {"line_forward", line_forward, 90, 90, Resume::status_update},
        {"line_back", line_back, 90, 89, Resume::status_update},
        {"line_back", line_back, 100, 99, Resume::status_update},
    };
    for (auto c : cases) {
        DrivenViewer d(package, c.from, 0);
        auto before = d.pc.video_memory();
        EXPECT_EQ(c.run(d.v), c.resume) << c.routine << " from " << c.from;
        EXPECT_EQ(d.v.view.top_line, c.top_line) << c.routine << " from " << c.from;
        if (c.resume == Resume::status_update && c.top_line == c.from) {
            EXPECT_TRUE(d.pc.video_memory() == before) << c.routine << " from " << c.from;
        }
    }
    // Up from line 100, where nothing is shown, brings line 99 onto row 1 and
    // moves the blank rows down.
    DrivenViewer d(package, 100, 0);
    line_back(d.v);
    EXPECT_EQ(d.pc.character_at(1, 5), '9');
    EXPECT_EQ(d.pc.character_at(1, 6), '9');
    EXPECT_EQ(d.pc.character_at(2, 0), ' ');
}

// Lines of 0 to 129 bytes, none of them markup.
std::string random_text(std::mt19937& random, int lines) {
    std::uniform_int_distribution<int> length(0, 129), byte(0x20, 0xFE);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        int n = length(random);
        for (int k = 0; k < n; ++k) {
            int b = byte(random);
            text += static_cast<char>(b == '~' ? '-' : b);
        }
        text += '\n';
    }
    return text;
}

TEST(OneLineScrolls, LeaveTheScreenThatARedrawAtTheirTopLineDraws) {
    const char* starts[] = {"", "PgDn", "Right Right", "\"s\"", "\"s\" Right Right Right Right Right",
                            "End Right"};
    for (unsigned seed = 1; seed <= 25; ++seed) {
        std::mt19937 random(seed);
        auto package = doc(random_text(random, 40 + static_cast<int>(seed)));
        for (const char* start : starts) {
            std::string keys = start;
            std::bernoulli_distribution down(0.55);
            for (int i = 0; i < 90; ++i) keys += down(random) ? " Down" : " Up";
            auto s = play(package, keys);
            ASSERT_TRUE(s.waiting());
            EXPECT_TRUE(s.run.pc->video_memory() ==
                        redrawn_at(package, s.state().top_line, s.state().column_offset))
                << "seed " << seed << ", " << start << ", top_line " << s.state().top_line;
        }
    }
}

TEST(OneLineScrolls, ShowTheNewLineFromTheColumnOffset) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += (i % 2 ? std::string(40, 'x') : std::string(41 + i, 'a' + i % 26)) + "\n";
    auto package = doc(text);
    struct Case {
        const char* keys;
        int row, line;
    } cases[] = {
        {"Right Right Down", 23, 23},          // 40 bytes: blank
        {"Right Right Down Down", 23, 24},     // 65 bytes: from the 41st on
        {"Right Right PgDn Up", 1, 22},        // 63 bytes
        {"Right Right PgDn Up Up", 1, 21},     // 40 bytes: blank
    };
    for (auto c : cases) {
        auto s = play(package, c.keys);
        EXPECT_EQ(s.row(c.row), shown(line_of(package, c.line), 40)) << c.keys;
        EXPECT_EQ(s.row(c.row - (c.row == 23 ? 1 : -1)),
                  shown(line_of(package, c.line + (c.row == 23 ? -1 : 1)), 40))
            << c.keys;
    }
}

}  // namespace
}  // namespace folivex
