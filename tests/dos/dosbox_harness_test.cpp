// The DOSBox harness itself: DOSBox starts with no display, the key feeder
// loads and gives its keys on time, what a program leaves on the screen is
// read back, the return code is seen through IF ERRORLEVEL, a hanging
// DOSBox is killed at the deadline, and a fault in the executable shows.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>

#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "dos/documents.hpp"
#include "dos/dosbox_run.hpp"
#include "dos/key_file.hpp"
#include "dos/play_comparison.hpp"

namespace folivex::dos {
namespace {

TEST(DosHarness, KeyFileHoldsTheWaitsAndMarksOfEachStep) {
    struct Case {
        std::vector<std::string> steps;
        std::vector<std::uint16_t> words;  // wait, key, wait, key, ...
    } cases[] = {
        {{}, {0, 0xFFFF}},
        {{""}, {0, 0xFFFF}},
        {{"", "PgDn"}, {0, 0x0000, 0, 0x5100, 0, 0xFFFF}},
        // A wait at the end of a step delays its mark and counts before the
        // next step's first key, together with that key's own wait.
        {{"PgDn wait:5", "wait:2 Up", "wait:3"},
         {0, 0x5100, 5, 0x0000, 7, 0x4800, 0, 0x0000, 3, 0xFFFF}},
        {{"\"ab\"", "Ctrl+S wait:40"}, {0, 0x1E61, 0, 0x3062, 0, 0x0000, 0, 0x1F13, 40, 0xFFFF}},
    };
    for (const auto& c : cases) {
        auto file = make_key_file(c.steps);
        ASSERT_TRUE(file) << file.error;
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i + 1 < file.value->size(); i += 2)
            words.push_back(static_cast<std::uint16_t>((*file.value)[i] | (*file.value)[i + 1] << 8));
        EXPECT_EQ(words, c.words) << script_through(c.steps, c.steps.size());
    }
    EXPECT_EQ(make_key_file({"key:FFFF"}).error, "the key feeder keeps the key words 0000h and FFFFh");
    EXPECT_EQ(make_key_file({"PgDn", "wait:70000"}).error, "a wait is over 65535 ticks");
    EXPECT_EQ(make_key_file({"Sideways"}).error, "step 1: key script: unknown key \"Sideways\"");
}

// The screen that a command leaves, the hint sheet being C:\DOC.EXE and
// no key typed.
DosScreen screen_after(const std::string& command) {
    DosBox box;
    box.put("DOC.EXE", hint_sheet_executable());
    DosRun run = box.run({command}, {""});
    EXPECT_TRUE(run.finished()) << run.why;
    EXPECT_EQ(run.screens.size(), 1u);
    return run.screens.empty() ? DosScreen{} : run.screens[0];
}

// DOSBox's own ECHO, after the batch file has cleared the screen: what a
// program leaves on the screen comes back cell for cell, with the cursor
// and the mode.
TEST(DosHarness, StartsWithoutADisplayAndReadsWhatTheProgramLeaves) {
    DosScreen s = screen_after("ECHO Read back from DOSBox.");
    EXPECT_EQ(s.text(0), "Read back from DOSBox.");
    for (int r = 1; r < 25; ++r) EXPECT_EQ(s.text(r), "") << r;
    EXPECT_EQ(s.attribute(0, 0), 0x07);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.cursor_column, 0);
    EXPECT_EQ(s.mode, 3);
}

// The key echo takes keys as auto-scroll does at a pace of 4 ticks: it
// tests for one at each multiple of 4 in the tick count, printing a '.'
// when none waits, and prints each key it takes with the tick count. The
// count starts at 0 with the first keyboard call. Counted from there: PgDn
// at 0; Up, due 5 ticks after PgDn was taken, at the test at 8; "a", due 2
// ticks after Up was taken, at 12. The mark after "a wait:1" comes 1 tick
// after "a" was due, at 11, so at the test made at once after taking it;
// the script's end, 5 ticks after "a" was due, at 16. A mark counted from
// the take would come a test later, with one more '.' on the screen.
TEST(DosHarness, FeederGivesEachKeyAfterItsWaitAndWritesTheScreenAtEachMark) {
    DosBox box;
    DosRun run = box.run({"KEYECHO"}, {"", "PgDn", "wait:5 Up", "wait:2 \"a\" wait:1", "wait:4"});
    // The echo ends only on Esc, which the feeder gives once the script is
    // used up: the batch file has then run to its end.
    ASSERT_TRUE(run.finished()) << run.why;
    ASSERT_EQ(run.screens.size(), 5u);

    struct Expected {
        std::vector<std::string> rows;
        int cursor_row, cursor_column;
    } expected[] = {
        {{}, 0, 0},
        {{"5100 0000"}, 1, 0},
        {{"5100 0000", "..4800 0008"}, 2, 0},
        {{"5100 0000", "..4800 0008", ".1E61 000C"}, 3, 0},
        {{"5100 0000", "..4800 0008", ".1E61 000C", "."}, 3, 1},
    };
    for (std::size_t n = 0; n < 5; ++n) {
        const DosScreen& s = run.screens[n];
        for (int r = 0; r < 25; ++r) {
            auto row = static_cast<std::size_t>(r);
            EXPECT_EQ(s.text(r), row < expected[n].rows.size() ? expected[n].rows[row] : "")
                << "screen " << n + 1 << " row " << r;
        }
        EXPECT_EQ(s.cursor_row, expected[n].cursor_row) << "screen " << n + 1;
        EXPECT_EQ(s.cursor_column, expected[n].cursor_column) << "screen " << n + 1;
    }
}

TEST(DosHarness, TypeShowsTheBannerAndStopsAtItsEnd) {
    DosScreen s = screen_after("TYPE DOC.EXE");

    // Row 0 holds the header and the entry stub as odd characters; the
    // stub's last two bytes start the banner on a row of its own.
    EXPECT_EQ(s.text(0).substr(0, 2), "MZ");
    std::vector<std::string> banner{std::string(banner_first_line), std::string(maker_line())};
    for (const auto& line : carried_notice_lines()) banner.push_back(line);
    banner.push_back("");
    banner.push_back(std::string(banner_last_line));
    for (std::size_t i = 0; i < banner.size(); ++i)
        EXPECT_EQ(s.text(static_cast<int>(i) + 1), banner[i]) << "banner line " << i + 1;
    // Nothing of what follows the 1Ah: not the messages, not the text.
    for (int r = static_cast<int>(banner.size()) + 1; r < 25; ++r) EXPECT_EQ(s.text(r), "") << r;
}

// The return code as a batch file sees it. A program of five bytes that
// ends with return code 3 shows that the batch file tells them apart.
TEST(DosHarness, ReturnCodeThroughErrorlevel) {
    const std::vector<std::uint8_t> return_3 = {0xB8, 0x03, 0x4C, 0xCD, 0x21};  // mov ax,4C03h; int 21h
    struct Case {
        std::string program;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> steps;
        std::string code;
    } cases[] = {
        {"DOC.EXE", hint_sheet_executable(), {"Esc"}, "zero"},
        {"RETURN3.COM", return_3, {""}, "not zero"},
    };
    for (const auto& c : cases) {
        DosBox box;
        box.put(c.program, c.bytes);
        DosRun run = box.run({c.program, "IF ERRORLEVEL 1 GOTO nonzero", "ECHO zero> CODE.TXT",
                              "GOTO known", ":nonzero", "ECHO not zero> CODE.TXT", ":known"},
                             c.steps);
        ASSERT_TRUE(run.finished()) << run.why;
        EXPECT_EQ(read_file(box.drive_c() / "CODE.TXT"), c.code + "\r\n") << c.program;
    }
}

TEST(DosHarness, KillsADosBoxThatHangsAtTheDeadline) {
    DosBox box({.deadline = std::chrono::seconds(2)});
    box.put("HANG.COM", std::vector<std::uint8_t>{0xEB, 0xFE});  // jmp $
    DosRun run = box.run({"HANG"}, {""});
    EXPECT_EQ(run.end, DosRun::End::deadline_passed) << run.why;
    EXPECT_GE(run.seconds, 2.0);
    EXPECT_NE(run.why.find("was still running after 2 s and was killed"), std::string::npos) << run.why;
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(::kill(run.pid, 0), -1) << "DOSBox " << run.pid << " is still there";
    EXPECT_EQ(errno, ESRCH);
}

TEST(DosHarness, ReportsADosBoxThatCannotStart) {
    DosBox box({.program = "/nonexistent/dosbox"});
    DosRun run = box.run({"DOC.EXE"}, {""});
    EXPECT_EQ(run.end, DosRun::End::not_started);
    EXPECT_EQ(run.why, "cannot start /nonexistent/dosbox: No such file or directory");
}

// A byte of the code region changed: the run shows something else, and the
// comparison with folivex play fails.
TEST(DosHarness, SeesABrokenExecutable) {
    auto intact = hint_sheet_executable();
    DosBox intact_box;
    intact_box.put("DOC.EXE", intact);
    DosRun intact_run = intact_box.run({"DOC.EXE"}, {""});
    ASSERT_TRUE(intact_run.finished()) << intact_run.why;

    DosBox broken_box;
    broken_box.put("DOC.EXE", broken_copy(intact));
    DosRun broken_run = broken_box.run({"DOC.EXE"}, {""});
    ASSERT_TRUE(broken_run.finished()) << broken_run.why;
    ASSERT_EQ(broken_run.screens.size(), 1u);

    EXPECT_NE(broken_run.screens, intact_run.screens);
    EXPECT_FALSE(screens_as_play(broken_run, intact_box.drive_c() / "DOC.EXE", {""}));
}

}  // namespace
}  // namespace folivex::dos
