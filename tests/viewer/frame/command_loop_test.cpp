/*
 * Plays key scripts against small documents and checks which command a key selects, how the
 * program ends, and what the screen holds between keys. The key map tests call read_command_key on
 * a bare viewer, while the others run the command loop through play() and inspect the screen and
 * state it leaves. A script that runs out before the program ends leaves the run waiting for a
 * key.
 */
#include <gtest/gtest.h>

#include "document/carried_document.hpp"
#include "viewer/frame/command_loop.hpp"
#include "pc/model/pc_keys.hpp"
#include "play.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;
using testing::repeated;

// The command that read_command_key gives for the first key of the script
// that maps to one, and the direct_video flag it leaves.
CommandKey command_for(const std::string& script, std::uint8_t* direct_video = nullptr) {
    auto package = doc("x\n");
    VirtualPc pc(*parse_key_script(script).value);
    Viewer v(pc, package);
    CommandKey key = read_command_key(v);
    // Read after the call, since S flips the flag while read_command_key is still looking for a
    // command.
    if (direct_video) *direct_video = v.view.direct_video;
    return key;
}

// A function key gives index 0 with its digit as the label, F10 giving '0'; the other keys give an
// index from 1 up and label 0.
TEST(KeyMap, ChoosesTheCommandByScanCode) {
    struct Case {
        const char* key;
        std::uint8_t index, label;
    } cases[] = {
        {"Left", 1, 0},      {"Right", 2, 0},   {"Home", 3, 0},    {"End", 4, 0},
        {"Esc", 5, 0},       {"PgUp", 6, 0},    {"PgDn", 7, 0},    {"Down", 8, 0},
        {"Up", 9, 0},        {"\"T\"", 10, 0},  {"\"t\"", 10, 0},  {"Ctrl+T", 10, 0},
        {"Alt+T", 10, 0},    {"\"f\"", 11, 0},  {"Ctrl+C", 12, 0}, {"\"N\"", 13, 0},
        {"Ctrl+S", 14, 0},   {"Alt+S", 14, 0},  {"\"U\"", 15, 0},  {"Ctrl+U", 15, 0},
        {"KP8", 9, 0},       {"KP2", 8, 0},     {"KP7", 3, 0},     {"KP3", 7, 0},
        {"F1", 0, '1'},      {"F5", 0, '5'},    {"F9", 0, '9'},    {"F10", 0, '0'},
    };
    for (auto c : cases) {
        CommandKey key = command_for(c.key);
        EXPECT_EQ(key.index, c.index) << c.key;
        EXPECT_EQ(key.label, c.label) << c.key;
    }
}

TEST(KeyMap, DropsKeysThatMapToNothingAndTogglesOnS) {
    std::uint8_t direct = 0;
    CommandKey key = command_for("Shift+F1 Enter Tab \"x\" Backspace Space Ins PgDn", &direct);
    EXPECT_EQ(key.index, 7);
    // Three presses from 0 go 1, 0, 1, so the flag ends set only if both cases of the letter
    // toggle it.
    key = command_for("\"S\" \"s\" \"S\" Up", &direct);
    EXPECT_EQ(key.index, 9);
    EXPECT_EQ(direct, 1);
}

TEST(Exit, EscClearsTheStatusRowAndParksTheCursor) {
    auto s = play(doc("first\nsecond\n"), "Esc PgDn");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.run.pc->return_code(), 0);
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.attributes(24), repeated("17", 80));
    EXPECT_EQ(s.cursor(), (CursorPosition{23, 0}));
    EXPECT_EQ(s.row(1), "first");
    EXPECT_EQ(s.row(2), "second");
    EXPECT_EQ(s.attribute(0, 0), 0x70);
}

TEST(Exit, EndsTheSameOnTheDirectPath) {
    // The "s" switches the output path first, so Esc has to clear the status row by the other
    // route.
    auto s = play(doc("first\n"), "\"s\" Esc");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.attributes(24), repeated("17", 80));
    EXPECT_EQ(s.cursor(), (CursorPosition{23, 0}));
}

TEST(CommandLoop, WaitsWithTheWholeScreenDrawn) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
    auto s = play(doc(text, "Title"), "");
    EXPECT_TRUE(s.waiting());
    // The title is centred with the odd column on the right: (80 - 5) / 2 gives 37.
    EXPECT_EQ(s.row(0), std::string(37, ' ') + "Title");
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(s.row(r), "line " + std::to_string(r - 1));
    EXPECT_EQ(s.state().top_line, 0);
    EXPECT_EQ(s.state().draw_row, 24);
}

TEST(CommandLoop, StartsOnTheFirstPageOfTheHintSheet) {
    const DocumentPackage& sheet = carried_package();
    auto s = play(sheet, "");
    std::string title(carried_title());
    EXPECT_EQ(s.row(0), std::string(14, ' ') + title);
    EXPECT_EQ(s.attributes(0), repeated("70", 80));
    for (int r = 1; r <= 23; ++r) {
        // A line ends two bytes before the next one starts, so row r needs entries r - 1 and r of
        // the table.
        std::size_t from = sheet.line_table[r - 1], to = sheet.line_table[r] - 2;
        std::string line(sheet.text.begin() + from, sheet.text.begin() + to);
        EXPECT_EQ(s.cells(r), line + std::string(80 - line.size(), ' ')) << r;
        EXPECT_EQ(s.attributes(r), repeated("1F", 80)) << r;
    }
    EXPECT_EQ(s.status().substr(63), "Row=0001,Col=001");
    EXPECT_EQ(s.attributes(24), repeated("70", 80));
    EXPECT_EQ(s.cursor(), (CursorPosition{24, 79}));
}

TEST(CommandLoop, KeysThatMapToNothingChangeNothing) {
    auto package = doc("~2Atext\nmore\n");
    auto before = play(package, "");
    // Enter, Tab and x are dropped inside read_command_key, but F1 and F10 return to the loop with
    // a label.
    auto after = play(package, "Shift+F3 Enter Tab \"x\" Alt+Q F1 F10");
    EXPECT_EQ(before.run.pc->video_memory(), after.run.pc->video_memory());
    EXPECT_TRUE(after.waiting());
}

}  // namespace
}  // namespace folivex
