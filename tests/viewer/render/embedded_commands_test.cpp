#include <gtest/gtest.h>

#include "document/carried_document.hpp"
#include "viewer/frame/command_loop.hpp"
#include "viewer/output/run_command.hpp"
#include "play.hpp"
#include "viewer/screen/screen_output.hpp"

#include <map>

namespace folivex {
namespace {

using testing::doc;
using testing::play;
using testing::repeated;

// Lines "line 0" to "line n-1", with the given lines replaced.
std::string numbered(int n, std::map<int, std::string> special = {}) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (special.count(i) ? special[i] : "line " + std::to_string(i)) + "\n";
    return text;
}

TEST(HiddenText, TakesItsColumnsWithoutWriting) {
    auto s = play(doc("~2Aabc~/Odef~/Nghi\n"), "");
    EXPECT_EQ(s.row(1), "abc   ghi");
    EXPECT_EQ(s.attributes(1).substr(0, 18), repeated("2A", 9));
    EXPECT_EQ(s.state().output_suppressed, 0);
}

TEST(HiddenText, StaysOffAcrossRowsUntilACommandKeyOtherThanUp) {
    auto package = doc(numbered(30, {{1, "before~/Oafter"}}));
    auto s = play(package, "Up");
    EXPECT_EQ(s.row(2), "before");
    for (int r = 3; r <= 23; ++r) EXPECT_EQ(s.row(r), "") << r;
    EXPECT_EQ(s.state().output_suppressed, 0xFF);
    // Down clears it: the rows move up and the line brought in is shown.
    auto down = play(package, "Up Down");
    EXPECT_EQ(down.state().output_suppressed, 0);
    EXPECT_EQ(down.row(1), "before");
    EXPECT_EQ(down.row(22), "");
    EXPECT_EQ(down.row(23), "line 23");
}

TEST(Quit, FinishesItsLineAndEndsAfterTheDrawing) {
    auto s = play(doc("ab~/Qcd\nnext\n"), "PgDn");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.row(1), "abcd");
    EXPECT_EQ(s.row(2), "");
    EXPECT_EQ(s.attributes(24), repeated("17", 80));
    EXPECT_EQ(s.cursor(), (CursorPosition{23, 0}));
}

TEST(HelpAndTitle, ReplaceTheirRowsAtOnce) {
    struct Case {
        const char* line;
        int row;            // 0 for the title, 24 for the status row
        const char* shown;  // the row's text up to column 62 (status) or 79 (title), trimmed
        const char* text_row;  // row 1 afterwards
    } cases[] = {
        {"~/F{0123456789}x", 24, "0123456789", "x"},
        {"~/F{}after", 24, "", "after"},
        {"~/Fxyz", 24, "", "yz"},  // without a brace the byte after F is dropped
        {"~/F{~1E no markup}", 24, "~1E no markup", ""},
        {"~/F{unclosed", 24, "unclosed", ""},
        {"~/H{New title}rest", 0, "New title", "rest"},
        {"~/H{}", 0, "", ""},
    };
    for (auto c : cases) {
        auto s = play(doc(std::string(c.line) + "\nnext\n"), "");
        std::string row = s.cells(c.row).substr(0, c.row == 24 ? 63 : 80);
        row = row.substr(0, row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.shown) << c.line;
        EXPECT_EQ(s.row(1), c.text_row) << c.line;
        EXPECT_EQ(s.row(2), "next") << c.line;
        EXPECT_EQ(s.attributes(c.row), repeated("70", 80)) << c.line;
    }
    auto f = play(doc("~/F{0123456789}\n"), "");
    EXPECT_EQ(f.cells(24), "0123456789" + std::string(53, ' ') + "Row=0001,Col=001 ");
    EXPECT_EQ(play(doc("~/H{}\n"), "").cells(0), std::string(80, ' '));
}

TEST(HelpAndTitle, KeepOnlyWhatTheFieldHolds) {
    std::string long_help(70, 'h'), long_title(90, 't');
    auto s = play(doc("~/F{" + long_help + "}~/H{" + long_title + "}x\n"), "");
    EXPECT_EQ(s.cells(24), std::string(63, 'h') + "Row=0001,Col=001 ");
    EXPECT_EQ(s.cells(0), std::string(80, 't'));
    EXPECT_EQ(s.row(1), "x");
}

TEST(Pause, DropsKeysTypedBeforeItAndEndsOnEsc) {
    auto package = doc(numbered(40, {{2, "~/Wafter"}}));
    // PgDn was typed before the line was drawn: dropped; x, typed a tick
    // later, goes on.
    auto s = play(package, "PgDn wait:1 \"x\"");
    EXPECT_EQ(s.state().top_line, 0);
    EXPECT_EQ(s.row(3), "after");
    EXPECT_TRUE(s.waiting());
    auto esc = play(package, "PgDn wait:1 Esc");
    EXPECT_TRUE(esc.ended());
    EXPECT_EQ(esc.row(2), "line 1");
    EXPECT_EQ(esc.row(3), "");  // the rest was never drawn
    EXPECT_EQ(esc.row(24), "");
    // 'S' answers the pause and does not switch the output path.
    EXPECT_EQ(play(package, "PgDn wait:1 \"S\"").state().direct_video, 0);
}

TEST(Requests, AreTakenAtTheLoopHeadAfterTheDrawing) {
    auto package = doc(numbered(60, {{25, "~/Z"}, {30, "~/H{late}"}}));
    auto z = play(package, "PgDn");
    EXPECT_EQ(z.state().top_line, 0);
    EXPECT_EQ(z.row(0), "late");  // the whole screen was drawn first
    auto t = play(doc(numbered(60, {{25, "~/T"}, {30, "~/H{late}"}})), "PgDn");
    EXPECT_EQ(t.state().top_line, 0);
    EXPECT_EQ(t.row(0), std::string(38, ' ') + "Test");  // T went at once
    auto lock = play(doc(numbered(60, {{3, "~/P"}})), "PgDn End Down");
    EXPECT_EQ(lock.state().top_line, 0);
    EXPECT_EQ(lock.state().keys_locked, 1);
    auto unlock = play(doc(numbered(60, {{3, "~/P~/R"}})), "PgDn");
    EXPECT_EQ(unlock.state().top_line, 23);
    auto locked_esc = play(doc(numbered(60, {{3, "~/P"}})), "PgDn \"s\" Esc");
    EXPECT_TRUE(locked_esc.ended());
    EXPECT_EQ(locked_esc.state().direct_video, 1);  // the S toggle works while locked
}

TEST(Requests, ALabelGoesBeforeAScrollRequestAndLockedFunctionKeysStillJump) {
    auto package = doc(numbered(60, {{2, "~/S~/9"}, {40, "here ~#9 nine"}}));
    auto s = play(package, "");
    EXPECT_EQ(s.state().top_line, 40);
    EXPECT_EQ(s.state().column_offset, 5);
    EXPECT_EQ(s.state().scroll_request, scroll_none);  // dropped with the jump
    EXPECT_EQ(s.row(1), " nine");  // the view begins at the label, which takes no column
    auto f9 = play(doc(numbered(60, {{40, "here ~#9 nine"}})), "F9");
    EXPECT_EQ(f9.run.pc->video_memory(), s.run.pc->video_memory());
    auto locked = play(doc(numbered(60, {{1, "~/P"}, {40, "~#1one"}})), "PgDn F1");
    EXPECT_EQ(locked.state().top_line, 40);
}

TEST(ScrollCommands, DClimbsAndUDescendsOneLinePerDrawing) {
    auto d = play(doc(numbered(60, {{10, "~/D"}})), "");
    EXPECT_EQ(d.state().top_line, 11);
    EXPECT_EQ(d.row(1), "line 11");
    EXPECT_TRUE(d.waiting());
    auto u = play(doc(numbered(60, {{30, "~/U"}})), "End PgUp");
    EXPECT_EQ(u.state().top_line, 7);
    EXPECT_EQ(u.row(23), "line 29");
    // A line brought in by Down runs its commands.
    auto brought = play(doc(numbered(30, {{23, "~/H{in view}"}})), "Down");
    EXPECT_EQ(brought.row(0), "in view");
}

TEST(Cycles, ACommandThatBringsItsLineBackRunsOncePerKey) {
    struct Case {
        const char* name;
        std::string text;
        const char* keys;
        std::int16_t top_line;
    } cases[] = {
        {"U at the top", numbered(40, {{3, "~/U"}}), "", 0},
        {"D at the end", numbered(40, {{35, "~/D"}}), "End", 17},
        {"D in a short document", numbered(10, {{4, "~/D"}}), "Down PgDn", 0},
        {"T on the first page", numbered(40, {{5, "~/T"}}), "PgDn Home", 0},
        {"Z on the first page", numbered(40, {{5, "~/Z"}}), "", 0},
        {"S at the end", numbered(30, {{29, "~/S"}}), "End", 7},
        {"B at the top", numbered(30, {{1, "~/B"}}), "wait:40", 0},
        {"a label jump to its own line", numbered(40, {{4, "~#5here ~/5"}}), "", 4},
        {"a search that finds its own line", numbered(40, {{6, "~/{nowhere else}"}}), "", 6},
        // D climbs to top 3, where U brings line 2 back and its D takes the
        // view to top 3 again; the eleventh drawing repeats the eighth (U's
        // scroll back from top 3), and from there the moves hold still.
        {"D and U on one screen", numbered(40, {{2, "~/D"}, {20, "~/U"}}), "Home", 2},
    };
    for (const auto& c : cases) {
        auto s = play(doc(c.text), c.keys);
        EXPECT_TRUE(s.waiting()) << c.name;
        EXPECT_EQ(s.state().top_line, c.top_line) << c.name;
    }
}

TEST(AutoScrollCommands, StartTurnAndEndRuns) {
    // S on the first page starts a forward run: ten lines in 80 ticks.
    auto s = play(doc(numbered(60, {{2, "~/S"}})), "wait:80");
    EXPECT_EQ(s.state().top_line, 10);
    EXPECT_EQ(s.state().scroll_request, scroll_forward);
    // A forward run turned back by a B coming into view on row 23, at the
    // eighth step; the backward run then starts from the loop head.
    auto b = play(doc(numbered(60, {{30, "~/B"}})), "Ctrl+S wait:80");
    EXPECT_EQ(b.state().scroll_request, scroll_backward);
    EXPECT_EQ(b.state().top_line, 6);
    // Z ends a run with a jump to the top.
    auto z = play(doc(numbered(60, {{26, "~/Z"}})), "Ctrl+S wait:40");
    EXPECT_EQ(z.state().top_line, 0);
    EXPECT_EQ(z.state().scroll_request, scroll_none);
    // D met during a run ends it and climbs out of view at the top.
    auto d = play(doc(numbered(60, {{25, "~/D"}})), "Ctrl+S wait:24");
    EXPECT_EQ(d.state().top_line, 26);
    EXPECT_EQ(d.row(1), "line 26");
    // Q met during a run takes effect when a key ends the run.
    auto q = play(doc(numbered(60, {{24, "~/Q"}})), "Ctrl+S wait:40 PgDn");
    EXPECT_TRUE(q.ended());
    EXPECT_EQ(q.state().top_line, 5);
}

TEST(SearchCommand, SearchesFromTheLineBelowTheTop) {
    // The text stands in line 30 and in line 2; the view starts one line down.
    auto found = play(doc(numbered(50, {{1, "~/{needle}"}, {2, "a needle"}, {30, "needle"}})), "");
    EXPECT_EQ(found.state().top_line, 2);
    EXPECT_EQ(found.row(1), "a needle");
    EXPECT_EQ(found.state().column_offset, 0);
    // An empty text searches nothing: each drawing of the line moves the view
    // one line down, until the line has left the top.
    auto empty = play(doc(numbered(50, {{1, "~/{}"}})), "");
    EXPECT_EQ(empty.state().top_line, 2);
    EXPECT_EQ(empty.row(1), "line 2");
}

TEST(Cycles, TheHoldEndsWithItsDrawing) {
    // T on line 0 makes the second redraw a repeat; the Down after it brings
    // in a D, which acts as usual and climbs out of view.
    auto s = play(doc(numbered(60, {{0, "~/T"}, {23, "~/D"}})), "Down");
    EXPECT_EQ(s.state().top_line, 24);
    EXPECT_TRUE(s.waiting());
}

TEST(RunCommand, PassesTheCommandTailToTheInterpreter) {
    struct Case {
        const char* line;
        int runs;
        const char* tail;
        std::uint8_t count;
    } cases[] = {
        {"~/X{DIR}", 1, "/C DIR", 6},
        {"~/X{}", 1, "/C ", 3},
        {"~/X{type ~1.txt}", 1, "/C type ~1.txt", 14},
        {"~/X{unclosed", 1, "/C unclosed", 11},
        {"~/X", 0, "", 0},
        {"~/Xdir", 0, "", 0},
    };
    for (auto c : cases) {
        auto package = doc(std::string(c.line) + "\n");
        VirtualPc pc(*parse_key_script("Esc").value);
        Viewer v(pc, package);
        check_video_mode(v);
        run_command(v, 3);
        ASSERT_EQ(pc.runs().size(), static_cast<std::size_t>(c.runs)) << c.line;
        if (c.runs == 0) continue;
        EXPECT_EQ(pc.runs()[0].path, "C:\\COMMAND.COM");
        EXPECT_EQ(pc.runs()[0].tail, c.tail) << c.line;
        EXPECT_EQ(v.command_tail[0], c.count) << c.line;
        EXPECT_EQ(v.command_tail[4 + c.count - 3], 0x0D) << c.line;
    }
}

TEST(RunCommand, ClearsToBlueAndPausesForAKey) {
    auto package = doc("~4Etext ~/X{DIR} more\nsecond\n");
    auto paused = play(package, "");
    ASSERT_EQ(paused.run.pc->runs().size(), 1u);
    EXPECT_EQ(paused.row(0), "");
    EXPECT_EQ(paused.row(1), "Press any key to continue.......");
    for (int r = 0; r < 25; ++r) EXPECT_EQ(paused.attributes(r), repeated("1F", 80)) << r;
    EXPECT_EQ(paused.cursor(), (CursorPosition{1, 32}));
    // Any key, Esc too, brings back the top of the document; the command runs
    // again only when a key brings its page back.
    auto back = play(package, "Esc");
    EXPECT_EQ(back.run.pc->runs().size(), 1u);
    EXPECT_TRUE(back.waiting());
    EXPECT_EQ(back.row(1), "text  more");  // the held X takes its braced text
    EXPECT_EQ(back.row(2), "second");
    auto again = play(package, "Esc Home");
    EXPECT_EQ(again.run.pc->runs().size(), 2u);
    // Without a brace nothing runs and the screen is not cleared.
    auto none = play(doc("~4Eab~/Xc\n"), "");
    EXPECT_TRUE(none.run.pc->runs().empty());
    EXPECT_EQ(none.row(1), "ab");
    EXPECT_TRUE(none.waiting());
}

TEST(RunCommand, RunsNothingWithoutAnInterpreterOrForALineTooLong) {
    auto fits = doc("~/X{" + std::string(123, 'c') + "}\n");
    auto too_long = doc("~/X{" + std::string(124, 'c') + "}\n");
    EXPECT_EQ(play(fits, "").run.pc->runs().size(), 1u);
    EXPECT_EQ(play(fits, "").run.pc->runs()[0].tail.size(), 126u);
    auto s = play(too_long, "");
    EXPECT_TRUE(s.run.pc->runs().empty());
    EXPECT_EQ(s.row(1), "Press any key to continue.......");

    auto none = play(doc("~/X{DIR}\n"), "", testing::with_environment({"PATH=C:\\", "XCOMSPEC=X"}));
    EXPECT_TRUE(none.run.pc->runs().empty());
    EXPECT_EQ(none.row(1), "Press any key to continue.......");
}

TEST(RunCommand, FindsComspecWithinTheFirst255Bytes) {
    auto block = [](const std::string& entries) {
        std::vector<std::uint8_t> b(entries.begin(), entries.end());
        b.push_back(0);
        b.push_back(0);
        return b;
    };
    EXPECT_EQ(find_comspec(block("COMSPEC=C:\\COMMAND.COM")), "C:\\COMMAND.COM");
    EXPECT_EQ(find_comspec(block(std::string("A=1") + '\0' + "COMSPEC=D:\\4DOS.COM")), "D:\\4DOS.COM");
    EXPECT_EQ(find_comspec(block("comspec=C:\\COMMAND.COM")), std::nullopt);
    EXPECT_EQ(find_comspec(block("COMSPECS=x")), std::nullopt);
    std::string filler = "P=" + std::string(238, 'x');  // 241 bytes with its zero
    EXPECT_EQ(find_comspec(block(filler + '\0' + "COMSPEC=ok")), "ok");   // '=' at 248
    std::string longer = "P=" + std::string(246, 'x');  // 249 bytes with its zero
    EXPECT_EQ(find_comspec(block(longer + '\0' + "COMSPEC=no")), std::nullopt);  // '=' at 256
    // At the edge, on both engines: '=' at 254 is found, at 255 it is not.
    auto x = doc("~/X{DIR}\n");
    auto at_254 = play(x, "", testing::with_environment({"P=" + std::string(244, 'x'), "COMSPEC=C:\\A.COM"}));
    ASSERT_EQ(at_254.run.pc->runs().size(), 1u);
    EXPECT_EQ(at_254.run.pc->runs()[0].path, "C:\\A.COM");
    auto at_255 = play(x, "", testing::with_environment({"P=" + std::string(245, 'x'), "COMSPEC=C:\\A.COM"}));
    EXPECT_TRUE(at_255.run.pc->runs().empty());
}

TEST(RunCommand, ShrinksMemoryToTheImage) {
    EXPECT_EQ(image_paragraphs(carried_package()), 0x4AF);
    auto package = doc("~/X{DIR}\n");  // 10 bytes and 2 entries: 1768h + 14 + 15 = 1785h
    auto s = play(package, "");
    EXPECT_EQ(s.run.pc->memory_paragraphs(), 0x178);
    EXPECT_EQ(play(doc("~/Xno brace\n"), "").run.pc->memory_paragraphs(), 0x178);
}

}  // namespace
}  // namespace folivex
