#include <gtest/gtest.h>

#include "viewer/frame/command_loop.hpp"
#include "play.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;
using testing::repeated;

struct EscapeCase {
    const char* text;   // line 0 of the document, before its CR LF
    const char* shown;  // row 1 as drawn
    const char* attributes;  // attribute pairs of the row's first cells
};

TEST(LineRenderer, ShowsEveryEscapeInItsColumns) {
    const EscapeCase cases[] = {
        {"a~~b", "a~b", "1F1F1F"},
        {"~~~z", "~~z", "1F1F1F"},
        {"~~~a", "~a", "1F1F"},  // after the pair, "~a" is a lone hex digit
        {"~{x", "{x", "1F1F"},
        {"one~#1two", "onetwo", "1F1F1F1F1F1F"},
        {"x~4Ey", "xy", "1F4E"},
        {"~4x", "4x", "1F1F"},
        {"~G", "~G", "1F1F"},
        {"~9Fblink", "blink", "9F9F9F9F9F"},
        {"ab~", "ab~", "1F1F1F"},
        {"ab~/", "ab", "1F1F1F"},
        {"ab~#", "ab", "1F1F1F"},
        {"a~/qb~/uc~/", "abc", "1F1F1F"},  // small letters, and a CR as the letter
        {"~a", "a", "1F"},  // a hex digit without a second one: the digit is drawn
        {"~ab", "", "ABAB"},
    };
    for (const auto& c : cases) {
        auto s = play(doc(std::string(c.text) + "\nnext\n"), "");
        EXPECT_EQ(s.row(1), c.shown) << c.text;
        EXPECT_EQ(s.attributes(1).substr(0, std::string(c.attributes).size()), c.attributes) << c.text;
        EXPECT_EQ(s.row(2), "next") << c.text;  // the line end was found where it stands
    }
}

TEST(LineRenderer, ColourStaysFromLineToLineAndFillsTheClearedArea) {
    auto s = play(doc("~1Ehello\nworld\n"), "");
    EXPECT_EQ(s.row(1), "hello");
    EXPECT_EQ(s.attribute(1, 0), 0x1E);
    EXPECT_EQ(s.attribute(2, 0), 0x1E);
    // The document begins with a colour code, so the text area was cleared in it.
    EXPECT_EQ(s.attribute(23, 79), 0x1E);
    EXPECT_EQ(s.attribute(0, 0), 0x70);
    EXPECT_EQ(s.attribute(24, 0), 0x70);
}

TEST(LineRenderer, DrawsEightyColumnsAndNoMarkupBeyondThem) {
    std::string line(100, 'x');
    line[79] = 'L';
    line[80] = 'M';
    auto s = play(doc(std::string(80, 'a') + "~4E\nb\n" + line + "\n"), "");
    EXPECT_EQ(s.row(1), std::string(80, 'a'));
    EXPECT_EQ(s.attribute(2, 0), 0x1F);  // the colour code after the 80th cell did nothing
    EXPECT_EQ(s.row(3), line.substr(0, 80));
}

// The view at a given column_offset, drawn once from a fresh start.
testing::Screen redrawn_at(const DocumentPackage& package, std::int16_t column_offset) {
    testing::Screen s{{std::make_unique<VirtualPc>(), {}, HeadlessRun::End::waiting, {}, 0}};
    Viewer v(*s.run.pc, package);
    v.view.column_offset = column_offset;
    EXPECT_EQ(redraw_screen(v), Resume::status_update);
    s.run.view = v.view;
    return s;
}

TEST(LineRenderer, SkipsColumnOffsetBytesRawBeforeDrawing) {
    std::string line = std::string(85, 'a') + "~4E" + std::string(100, 'b');
    auto in_view = redrawn_at(doc(line + "\n"), 80);
    EXPECT_EQ(in_view.row(1), "aaaaa" + std::string(75, 'b'));
    EXPECT_EQ(in_view.attributes(1).substr(8, 4), "1F4E");
    auto skipped = redrawn_at(doc(line + "\n"), 100);
    EXPECT_EQ(skipped.row(1), std::string(80, 'b'));
    EXPECT_EQ(skipped.attribute(1, 0), 0x1F);
    EXPECT_EQ(skipped.state().text_attribute, 0x1F);
    // A skip that ends between a tilde and its digits draws the digits as text.
    auto split = redrawn_at(doc(std::string(19, '.') + "~4Exyz\n"), 20);
    EXPECT_EQ(split.row(1), "4Exyz");
    EXPECT_EQ(split.attribute(1, 0), 0x1F);
}

TEST(LineRenderer, ALineEndingInTheSkippedBytesLeavesItsRowClearedAndItsMarkupUnread) {
    auto s = play(doc("~4Eshort\n" + std::string(30, 'x') + "\n"), "Right");
    // The start drew line 0 and applied its colour; with column_offset 20
    // its row stays as cleared.
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), std::string(10, 'x'));
    EXPECT_EQ(s.attribute(2, 0), 0x4E);
}

TEST(LineRenderer, RowsBelowAShortDocumentStayCleared) {
    auto s = play(doc("~2Aone\ntwo\n"), "");
    EXPECT_EQ(s.row(3), "");
    EXPECT_EQ(s.attributes(23), repeated("2A", 80));
}

TEST(LineRenderer, InitialColourOnlyFromACodeAtTheVeryStart) {
    EXPECT_EQ(play(doc("~xhello\n"), "").row(1), "~xhello");
    EXPECT_EQ(play(doc("~xhello\n"), "").attribute(1, 0), 0x1F);
    EXPECT_EQ(play(doc("~3Bhello\n", "T", 0x1F), "").state().text_attribute, 0x3B);
    // The package's own initial attribute applies when there is no code.
    EXPECT_EQ(play(doc("plain\n", "T", 0x2E), "").attribute(5, 5), 0x2E);
}

TEST(LineRenderer, HomeClearsInTheColourTheLastDrawingLeft) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += (i == 40 ? "~4Eforty" : "line " + std::to_string(i)) + "\n";
    auto s = play(doc(text), "PgDn PgDn Home");
    EXPECT_EQ(s.row(1), "line 0");
    EXPECT_EQ(s.attribute(1, 0), 0x4E);
    EXPECT_EQ(s.attribute(23, 79), 0x4E);
    // With a colour code at the start, Home brings that colour back.
    auto coded = play(doc("~1A" + text), "PgDn PgDn Home");
    EXPECT_EQ(coded.attribute(1, 0), 0x1A);
}

TEST(LineRenderer, PagingBackDrawsInTheColourLeftUntilTheFirstCodeItMeets) {
    std::string text;
    for (int i = 0; i < 50; ++i) text += (i == 10 ? "~2Bten" : i == 30 ? "~5Dthirty" : "l" + std::to_string(i)) + "\n";
    // PgDn draws lines 23 to 45, leaving 5D; PgUp draws 0 to 22 from 5D until line 10.
    auto s = play(doc(text), "PgDn PgUp");
    EXPECT_EQ(s.attribute(1, 0), 0x5D);
    EXPECT_EQ(s.attribute(10, 0), 0x5D);
    EXPECT_EQ(s.attribute(11, 0), 0x2B);
    EXPECT_EQ(s.attribute(23, 0), 0x2B);
}

}  // namespace
}  // namespace folivex
