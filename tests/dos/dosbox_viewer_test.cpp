// The document executable on a DOS that we did not write: DOSBox's BIOS,
// DOS kernel and COMMAND.COM run the real-mode viewer, the key feeder types
// the keys, and every screen is held against folivex play of the same
// executable with the same keys. Files that T writes are held against the
// document's text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "dos/documents.hpp"
#include "dos/dosbox_run.hpp"
#include "dos/key_file.hpp"
#include "dos/play_comparison.hpp"
#include "dos/x_display.hpp"

namespace folivex::dos {
namespace {

namespace fs = std::filesystem;

const std::string hint_sheet_text(carried_package().text.begin(), carried_package().text.end());

// The file holds exactly the bytes, or where it parts from them.
::testing::AssertionResult holds(const fs::path& file, const std::string& bytes) {
    std::string held = read_file(file);
    if (held == bytes) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < held.size() && at < bytes.size() && held[at] == bytes[at]) ++at;
    return ::testing::AssertionFailure() << file.filename().string() << " holds " << held.size()
                                         << " bytes, not " << bytes.size() << ", and parts from them at byte "
                                         << at;
}

// Runs the executable as C:\DOC.EXE with the steps.
DosRun run_document(DosBox& box, const std::vector<std::uint8_t>& executable,
                    const std::vector<std::string>& steps) {
    box.put("DOC.EXE", executable);
    return box.run({"DOC.EXE"}, steps);
}

// A document with labels '1' (twice), '2' and '0' far apart.
std::vector<std::uint8_t> labelled_document() {
    std::string text;
    for (int i = 0; i < 80; ++i) {
        text += "Line " + std::to_string(i);
        if (i == 30 || i == 70) text += " ~#1first label";
        if (i == 45) text += " ~#2second label";
        if (i == 60) text += " and the ~#0tenth";
        text += '\n';
    }
    return executable_of(text, "Labels");
}

// One document with colours, hidden text, labels and an embedded command
// of every letter, in sections far enough apart that no view shows two.
std::vector<std::uint8_t> markup_document() {
    std::vector<std::string> lines(470);
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = "Line " + std::to_string(i) + " of the markup";
    lines[0] = "~1EColours: ~4Fred on white~1E, ~70black on grey~1E, ~9Fbright~1E; hidden "
               "[~/Osecret words~/N] text.~#1";
    lines[1] = "Tildes ~~, a brace ~{, ~G and ~4x show; a label~#9 takes no column; ~/q does nothing.";
    lines[2] = "~/F{F1 F2 F3: the document's own help}~/H{Markup of every kind}Help and title are new.";
    lines[40] = "~#2Locked: ~/Ponly F1 to F10 and Esc act here.";
    lines[70] = "~#3Free again~/R, and a pause here:~/W the rest comes after a key.";
    lines[100] = "~#4Each drawing of the line below moves the view on:";
    lines[104] = "~/Dthis line climbs until it leaves the top.";
    lines[130] = "~#5Auto-scroll from here~/S";
    lines[155] = "~/Zthis line, coming in, asks for the top.";
    lines[188] = "~/Tthis line, coming in at the top, goes to the top at once.";
    lines[190] = "~#6Backward from here~/B";
    lines[230] = "~#7Search from here: ~/{needle}";
    lines[270] = "the needle is on this line";
    lines[310] = "~#8Jump on to label 0: ~/0";
    lines[340] = "~#0Run: ~/X{REM nothing to show}";
    lines[400] = "~/Uthis line goes down until it leaves the bottom.";
    lines[440] = "~/Qquit: the rest of this line is still drawn";
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    return executable_of(text, "Markup");
}

// A walk through a document with keys, every screen held against play.
struct KeyWalk {
    std::string name;
    std::vector<std::uint8_t> (*document)();
    std::vector<std::string> steps;
    std::string machine = "svga_s3";
    int mode = 3;
};

void PrintTo(const KeyWalk& walk, std::ostream* out) { *out << walk.name; }

class DosViewerKeys : public ::testing::TestWithParam<KeyWalk> {};

TEST_P(DosViewerKeys, ShowsPlaysScreens) {
    const KeyWalk& walk = GetParam();
    DosBox box({.machine = walk.machine});
    DosRun run = run_document(box, walk.document(), walk.steps);
    ASSERT_TRUE(run.finished()) << run.why;
    EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", walk.steps, walk.mode));
}

INSTANTIATE_TEST_SUITE_P(
    DosViewer, DosViewerKeys,
    ::testing::Values(
        KeyWalk{"MovementKeys", hint_sheet_executable,
                {"", "PgDn", "Down", "Up", "End", "Home", "Right", "Left", "PgDn PgUp", "Esc"}},
        KeyWalk{"LabelJumps", labelled_document, {"", "F1", "F2", "F1", "F10", "F3", "F1"}},
        // A screen inside the prompt shows the field as it is being edited.
        KeyWalk{"FindAndContinue", hint_sheet_executable,
                {"", "\"F\"", "\"abbey\"", "Enter", "\"C\"", "\"C\"",
                 "\"F\" Backspace Backspace Backspace Backspace Backspace \"Abbot\" Enter"}},
        KeyWalk{"GoToLine", hint_sheet_executable,
                {"", "\"N\"", "\"150\"", "Enter", "\"N\" \"9999\" Enter", "\"N\" Esc"}},
        // The ticks count from the first key the viewer reads, on both
        // machines. Steps fall on multiples of the pace; a wait that ends
        // between two steps, never on one, makes which step sees a key
        // independent of the fraction of a tick at which a key was taken.
        // A key's wait counts from the take of the key before it, a
        // screen's from the time that key was due. From Ctrl+S at tick 0:
        // screen 2 at the step at 24, where Ins (due at 20) halves the pace;
        // screen 3 at the step at 32; Del, due at 34, doubles the pace at
        // the step at 36; screen 4 at the step at 56, where Space (due at
        // 54) pauses; screen 5 at 64, in the pause; Space goes on at 66;
        // screen 6 at the step at 80, where Esc (due at 78) ends the run
        // and then the program.
        KeyWalk{"AutoScroll", hint_sheet_executable,
                {"", "Ctrl+S wait:20", "Ins wait:10", "Del wait:18", "Space wait:10", "Space wait:12",
                 "Esc"}},
        // Sections that start auto-scroll wait long enough for the run to
        // reach the line that ends it; the pause of "~/W" is answered by a
        // key that comes after it, since keys typed before it are dropped.
        KeyWalk{"MarkupOfEveryKind", markup_document,
                {"", "F9", "F2", "PgDn", "F3", "wait:2 \"x\"", "F4", "F5 wait:30", "F6 wait:20", "F7",
                 "F8", "Space", "\"N\" \"395\" Enter", "\"N\" \"435\" Enter"}},
        // DOSBox's Hercules machine starts in mode 7: the viewer takes the
        // monochrome path, video memory at B000h.
        KeyWalk{"MonochromeMode", hint_sheet_executable, {"", "PgDn", "End", "Esc"}, "hercules", 7}),
    [](const ::testing::TestParamInfo<KeyWalk>& info) { return info.param.name; });

// T writes the package's text, byte for byte: to a new name, and over a
// longer file of another name, which it replaces. The field keeps the
// name from one T to the next; Esc empties it.
TEST(DosViewer, WritesTheDocumentToANewFileAndOverAnOldOne) {
    const std::string old_contents(20000, 'x');
    const std::vector<std::string> steps = {"", "\"T\"", "\"HINTS.TXT\"", "Enter",
                                            "\"T\" Esc \"T\" \"OLD.TXT\" Enter"};
    DosBox box;
    box.put("OLD.TXT", old_contents);
    DosRun run = run_document(box, hint_sheet_executable(), steps);
    ASSERT_TRUE(run.finished()) << run.why;
    EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", steps));

    EXPECT_EQ(hint_sheet_text.size(), 12622u);
    EXPECT_TRUE(holds(box.drive_c() / "HINTS.TXT", hint_sheet_text));
    EXPECT_TRUE(holds(box.drive_c() / "OLD.TXT", hint_sheet_text));

    // folivex play writes the same files.
    ScratchFolder folder("play");
    write_file(folder / "OLD.TXT", old_contents);
    play_screen(box.drive_c() / "DOC.EXE", script_through(steps, steps.size()), engines()[0], 3,
                folder.path);
    EXPECT_TRUE(holds(folder / "HINTS.TXT", hint_sheet_text));
    EXPECT_TRUE(holds(folder / "OLD.TXT", hint_sheet_text));
}

// A file on drive D:, which DOSBox mounts as a CD-ROM drive: neither the
// create nor the open for writing gets a handle that writes, so nothing is
// written and the screen comes back as before T. (The bell that a host
// back end rings is not in a screen; the file is what shows.)
TEST(DosViewer, LeavesAFileItCannotWriteAsItWas) {
    const std::vector<std::string> steps = {"PgDn", "\"T\" \"D:\\OLD.TXT\"", "Enter"};
    DosBox box;
    write_file(box.drive_d() / "OLD.TXT", "the old file\r\n");
    DosRun run = run_document(box, hint_sheet_executable(), steps);
    ASSERT_TRUE(run.finished()) << run.why;
    EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", steps));
    EXPECT_TRUE(holds(box.drive_d() / "OLD.TXT", "the old file\r\n"));
}

// The temporary file is made new: a file that already has its name (here
// OUT.$$$ beside OUT.TXT) is someone's, and DOS's create new leaves it, so
// nothing is written and both files stay as they were.
TEST(DosViewer, LeavesAFileOfTheTemporaryNameAlone) {
    const std::vector<std::string> steps = {"", "\"T\" \"OUT.TXT\" Enter"};
    DosBox box;
    box.put("OUT.$$$", "precious\r\n");
    box.put("OUT.TXT", "old\r\n");
    DosRun run = run_document(box, hint_sheet_executable(), steps);
    ASSERT_TRUE(run.finished()) << run.why;
    EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", steps));
    EXPECT_TRUE(holds(box.drive_c() / "OUT.$$$", "precious\r\n"));
    EXPECT_TRUE(holds(box.drive_c() / "OUT.TXT", "old\r\n"));
}

// The viewer never writes over its own file: DOS's truename of the name is
// the program's path behind the environment, C:\DOC.EXE, however the name
// is spelt. Another name is written as ever.
TEST(DosViewer, RefusesToWriteOverItsOwnFile) {
    const std::vector<std::string> steps = {"", "\"T\" \"DOC.EXE\" Enter",
                                            "\"T\" Esc \"T\" \"c:\\sub\\..\\doc.exe\" Enter",
                                            "\"T\" Esc \"T\" \"c:/Doc.Exe\" Enter", "\"T\" Esc \"T\" \"DOC.TXT\" Enter"};
    DosBox box;
    const std::vector<std::uint8_t> executable = hint_sheet_executable();
    DosRun run = run_document(box, executable, steps);
    ASSERT_TRUE(run.finished()) << run.why;
    EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", steps));
    EXPECT_TRUE(holds(box.drive_c() / "DOC.EXE", std::string(executable.begin(), executable.end())));
    EXPECT_TRUE(holds(box.drive_c() / "DOC.TXT", hint_sheet_text));
    EXPECT_FALSE(fs::exists(box.drive_c() / "DOC.$$$"));
}

// "~/X{ECHO hello}" on line 30 runs when PgDn brings it in: DOSBox's own
// COMMAND.COM prints "hello" on the cleared screen, the viewer's pause
// message follows on a new line, and a key brings the document back at its
// first line. On the virtual PC nothing prints, so DOSBox's pause screen is
// play's with the command's line above it.
TEST(DosViewer, RunsACommandLineThroughDosBoxsCommandInterpreter) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += (i == 30 ? "Run: ~/X{ECHO hello} done" : "Line " + std::to_string(i)) + "\n";
    const std::vector<std::string> steps = {"", "PgDn", "Space"};
    DosBox box;
    DosRun run = run_document(box, executable_of(text, "Command"), steps);
    ASSERT_TRUE(run.finished()) << run.why;
    const fs::path executable = box.drive_c() / "DOC.EXE";
    ASSERT_EQ(run.screens.size(), 3u);

    for (const Engine& engine : engines()) {
        ScratchFolder folder("play");
        PlayScreen play = play_screen(executable, script_through(steps, 1), engine, 3, folder.path);
        ASSERT_EQ(play.error, "");
        ASSERT_EQ(play.runs.size(), 1u);
        EXPECT_EQ(play.runs[0], "run C:\\COMMAND.COM /C ECHO hello");
        PlayScreen expected = play;
        expected.rows.insert(expected.rows.begin(), "hello" + std::string(75, ' '));
        expected.attributes.insert(expected.attributes.begin(), expected.attributes[0]);
        expected.rows.pop_back();
        expected.attributes.pop_back();
        ++expected.cursor_row;
        EXPECT_TRUE(same_screen(as_play_screen(run.screens[1]), expected)) << engine.name;
    }
    EXPECT_TRUE(screen_as_play(run.screens[0], executable, script_through(steps, 0)));
    EXPECT_TRUE(screen_as_play(run.screens[2], executable, script_through(steps, 2)));
}

// Started in graphics mode 4, the viewer refuses through DOS and ends with
// return code 0, leaving the mode as it was. The message goes to standard
// output, which the batch file sends to a file: in a graphics mode a
// screen of cells cannot show it.
TEST(DosViewer, RefusesAGraphicsMode) {
    DosBox box;
    box.put("DOC.EXE", hint_sheet_executable());
    DosRun run = box.run({"GRAPHICS DOC.EXE > OUT.TXT", "IF ERRORLEVEL 1 GOTO nonzero",
                          "ECHO zero> CODE.TXT", ":nonzero"},
                         {""});
    ASSERT_TRUE(run.finished()) << run.why;
    ASSERT_EQ(run.screens.size(), 1u);
    EXPECT_EQ(run.screens[0].mode, 4);
    EXPECT_EQ(read_file(box.drive_c() / "CODE.TXT"), "zero\r\n");
    const std::string message = "Wrong video mode, cannot display text";
    EXPECT_EQ(read_file(box.drive_c() / "OUT.TXT"), "\a" + message + "\r\n");

    for (const Engine& engine : engines()) {
        ScratchFolder folder("play");
        PlayScreen play = play_screen(box.drive_c() / "DOC.EXE", "", engine, 4, folder.path);
        ASSERT_EQ(play.error, "");
        EXPECT_EQ(play.rows[0], message + std::string(80 - message.size(), ' ')) << engine.name;
        EXPECT_EQ(play.end, "ended 0") << engine.name;
    }
}

// The VGA colour of a background nibble (bit 3 is blinking, not brightness).
std::uint32_t background_colour(std::uint8_t attribute) {
    static const std::uint32_t colours[8] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,
                                             0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA};
    return colours[attribute >> 4 & 7];
}

// DOSBox in a real window on an X server of the test's own: the first
// screen's picture is kept (build/dos_artefacts/first_screen.png), keys are
// typed into the window with xdotool, and the screens that the key feeder
// writes as the keys go through to the viewer are folivex play's. The
// picture is the screen: every blank cell shows its background colour, and
// every cell with a character shows more than one colour.
TEST(DosViewer, ShowsTheFirstScreenInARealWindow) {
    ScratchFolder x_folder("xvfb");
    std::string why;
    auto display = XDisplay::start(x_folder.path, why);
    ASSERT_TRUE(display) << why;

    DosBox box({.display = display->name()});
    box.put("DOC.EXE", hint_sheet_executable());
    ASSERT_TRUE(box.start({"DOC.EXE"}, {})) << box.finish().why;
    auto until = Clock::now() + std::chrono::seconds(20);
    while (box.screens().empty() && box.running() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(box.screens().size(), 1u) << "the viewer never waited for a key; " << box.finish().why;

    auto window = display->window_of(box.pid(), std::chrono::seconds(10), why);
    ASSERT_TRUE(window) << why;
    fs::path png = x_folder / "first_screen.png";
    fs::path ppm = x_folder / "first_screen.ppm";
    const DosScreen first = box.screens().at(0);
    // The cells the window shows wrongly: a blank cell with anything but its
    // background colour, a character cell with nothing else. DOSBox paints
    // its window on its own frame clock, a little after video memory has
    // changed, so the picture is taken again until it is the screen.
    auto wrong_cells = [&](std::string& first_wrong) {
        auto picture = read_ppm(ppm);
        if (!picture || picture->width != 640 || picture->height != 400) {
            first_wrong = "import wrote no 640 x 400 binary PPM";
            return 2000;
        }
        int wrong = 0;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                std::uint8_t ch = first.character(r, c);
                std::uint32_t background = background_colour(first.attribute(r, c));
                int other = 0;
                for (int y = r * 16; y < r * 16 + 16; ++y)
                    for (int x = c * 8; x < c * 8 + 8; ++x) other += picture->pixel(x, y) != background;
                bool blank = ch == 0x00 || ch == 0x20 || ch == 0xFF;
                if (blank == (other == 0)) continue;
                if (wrong++ == 0)
                    first_wrong = (blank ? "blank cell " : "cell showing no character ") +
                                  std::to_string(r) + "," + std::to_string(c);
            }
        return wrong;
    };
    std::string first_wrong;
    int wrong = 0;
    for (auto deadline = Clock::now() + std::chrono::seconds(5);;) {
        ASSERT_TRUE(display->take_picture(*window, ppm, why)) << why;
        wrong = wrong_cells(first_wrong);
        if (wrong == 0 || Clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(wrong, 0) << "the window does not show the screen: " << first_wrong;
    ASSERT_TRUE(display->take_picture(*window, png, why)) << why;

    ASSERT_TRUE(display->type_keys(*window, {"Next"}, why)) << why;
    until = Clock::now() + std::chrono::seconds(10);
    while (box.screens().size() < 2 && box.running() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(display->type_keys(*window, {"Escape"}, why)) << why;
    DosRun run = box.finish();
    ASSERT_TRUE(run.finished()) << run.why;
    EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", {"", "PgDn"}));
    EXPECT_EQ(run.screens.at(0), first);

    fs::create_directories(FOLIVEX_DOS_ARTEFACTS);
    fs::copy_file(png, fs::path(FOLIVEX_DOS_ARTEFACTS) / "first_screen.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace folivex::dos
