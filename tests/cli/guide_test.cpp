// The guide to keys and markup: built by make --guide, shown by view
// --guide and play --guide; every chapter's label and every command it uses
// works in play, the same on both engines.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/run_folivex.hpp"
#include "document/carried_document.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::CommandOutput;
using testing::lines_of;
using testing::trimmed;
using testing::run_folivex;
using testing::ScratchFolder;

// Runs GUIDE.EXE with the keys on both engines; they must agree.
std::vector<std::string> play_guide(const ScratchFolder& folder, const std::string& keys) {
    CommandOutput out[2];
    for (int engine = 0; engine < 2; ++engine)
        out[engine] = run_folivex(std::string("play GUIDE.EXE --attributes --state --engine ") +
                                      (engine ? "8086" : "cpp") + " --keys '" + keys + "'",
                                  folder.name());
    EXPECT_EQ(out[0].status, 0) << out[0].err;
    EXPECT_EQ(out[1].out, out[0].out) << keys;
    return lines_of(out[0].out);
}

std::string state(const std::vector<std::string>& report, const std::string& name) {
    for (const auto& line : report)
        if (line.starts_with(name + ' ')) return line.substr(name.size() + 1);
    return "";
}

TEST(Guide, IsMadeAndShownLikeAnyDocument) {
    ScratchFolder folder;
    CommandOutput made = run_folivex("make --guide -o GUIDE.EXE", folder.name());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(run_folivex("play --guide", folder.name()).out, run_folivex("play GUIDE.EXE", folder.name()).out);
    EXPECT_EQ(run_folivex("play --guide notes.txt", folder.name()).err,
              "folivex: --guide shows the guide: give no document with it\n");
}

TEST(Guide, SetsItsTitleAndHelpTextAndJumpsToEveryChapter) {
    ScratchFolder folder;
    ASSERT_EQ(run_folivex("make --guide -o GUIDE.EXE", folder.name()).status, 0);
    auto first = play_guide(folder, "");
    EXPECT_EQ(trimmed(first[0]), "                      folivex: a guide to keys and markup");
    EXPECT_EQ(first[24].substr(0, 58), "F1-F10=Chapter,N=Line,F=Find,C=Cont,T=Write,Esc=Quit,Keys=");
    const char* chapters[] = {"1  READING", "2  FINDING", "3  AUTO-SCROLL: THE KEYS", "4  AUTO-SCROLL: SEE IT RUN",
                              "5  WRITING, PRINTING, DIRECT VIDEO", "6  COLOURS", "7  LABELS, HIDDEN TEXT, TILDES",
                              "8  COMMANDS THAT ACT WHEN SHOWN", "9  MAKING DOCUMENTS", "10 LOCKED KEYS"};
    for (int key = 1; key <= 10; ++key) {
        // F4's chapter starts auto-scroll, which a key stops at once: Tab,
        // which then does nothing.
        std::string keys = "F" + std::to_string(key) + (key == 4 ? " Tab" : "");
        auto report = play_guide(folder, keys);
        EXPECT_EQ(trimmed(report[1]), std::string(" ") + chapters[key - 1]) << keys;
        EXPECT_EQ(report[26].substr(0, 10), "7070707070") << keys;  // the heading in black on grey
        EXPECT_EQ(report[27].substr(0, 10), "1F1F1F1F1F") << keys;  // and white on blue after it
    }
}

TEST(Guide, UsesTheMarkupItShows) {
    ScratchFolder folder;
    ASSERT_EQ(run_folivex("make --guide -o GUIDE.EXE", folder.name()).status, 0);
    // Colours: chapter 6's examples in their colours.
    auto colours = play_guide(folder, "F6");
    int row = 1;
    while (row < 24 && colours[row].find("white on black") == std::string::npos) ++row;
    ASSERT_LT(row, 24);
    std::size_t example = colours[row].find("white on black");
    EXPECT_EQ(colours[25 + row].substr(2 * example, 2), "0F");
    // Hidden text: blanks between the brackets.
    auto hidden = play_guide(folder, "F7");
    std::string all = hidden[0];
    for (int r = 1; r < 25; ++r) all += hidden[r];
    EXPECT_NE(all.find("brackets [                   ] hold ~/Othis text is hidden~/N"), std::string::npos);
    // Auto-scroll: chapter 4 scrolls by itself until a key.
    auto scrolled = play_guide(folder, "F4 wait:80 Tab");
    auto still = play_guide(folder, "F4 Tab");
    EXPECT_GT(std::stoi(state(scrolled, "top_line")), std::stoi(state(still, "top_line")) + 5);
    // Locked keys at the end: PgUp is dropped, F1 and its ~/R free them.
    auto locked = play_guide(folder, "F10 PgUp");
    EXPECT_EQ(state(locked, "keys_locked"), "1");
    EXPECT_EQ(trimmed(locked[1]), " 10 LOCKED KEYS");
    auto freed = play_guide(folder, "F10 F1 PgDn");
    EXPECT_EQ(state(freed, "keys_locked"), "0");
}

// Every key and every command letter of the markup is in the guide.
TEST(Guide, NamesEveryKeyAndEveryCommand) {
    auto bytes = carried_file("guide.txt");
    std::string guide(bytes.begin(), bytes.end());
    for (const char* key : {"Down", "Up", "PgDn", "PgUp", "End", "Home", "Right", "Left", "Esc", "Ctrl+S", "Alt+S",
                            "Ins", "Del", "Space", "F1-F10", " T ", " F ", " C ", " N ", " S ", " U "})
        EXPECT_NE(guide.find(key), std::string::npos) << key;
    for (char letter : std::string("DUTZQ0SBPRWHFX{9"))
        EXPECT_NE(guide.find(std::string("~~/") + letter), std::string::npos) << letter;
    for (const char* markup : {"~~~~", "~~{", "~~#", "~~1F", "~~/O", "~~/N"})
        EXPECT_NE(guide.find(markup), std::string::npos) << markup;
}

}  // namespace
}  // namespace folivex
