#include <gtest/gtest.h>

#include "pc/model/pc_keys.hpp"
#include "play.hpp"
#include "viewer/prompts/line_editor.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;
using testing::repeated;

constexpr std::uint8_t start_column = 10;
constexpr std::uint8_t m = 6;

// The M text bytes, zero bytes written as '.'.
std::string text_of(const InputField& field) {
    std::string s;
    for (int i = 0; i < field.max_length; ++i)
        s += field.text()[i] ? static_cast<char>(field.text()[i]) : '.';
    return s;
}

// A field of M = 6 on row 24 from column 10, holding `kept` when the editing
// begins, edited by the keys of a script.
struct Edited {
    std::unique_ptr<VirtualPc> pc;
    InputField field{m};
    KeyEvent key;
    std::uint8_t insert_mode = 0;

    // The field's M cells and the one behind them.
    std::string cells() const {
        std::string s;
        for (int c = start_column; c <= start_column + m; ++c)
            s += static_cast<char>(pc->character_at(24, c));
        return s;
    }
    std::string attributes() const {
        static const char* hex = "0123456789ABCDEF";
        std::string s;
        for (int c = start_column; c <= start_column + m; ++c) {
            s += hex[pc->attribute_at(24, c) >> 4];
            s += hex[pc->attribute_at(24, c) & 15];
        }
        return s;
    }
    int cursor_p() const { return pc->cursor().column - start_column; }
};

Edited edit(const std::string& kept, const std::string& keys, std::uint8_t insert_mode = 0) {
    Edited e;
    e.pc = std::make_unique<VirtualPc>(*parse_key_script(keys).value);
    auto package = doc("x\n");
    Viewer v(*e.pc, package);
    v.insert_mode = insert_mode;
    std::copy(kept.begin(), kept.end(), e.field.text());
    e.pc->set_cursor(24, start_column);
    e.key = edit_field(v, e.field);
    e.insert_mode = v.insert_mode;
    EXPECT_EQ(e.pc->cursor().row, 24);
    return e;
}

struct EditCase {
    const char* kept;
    const char* keys;       // ended by Enter
    std::uint8_t insert_mode;
    const char* text;       // the M text bytes, '.' for zero
    const char* cells;      // the M cells and the one behind them
    const char* attributes; // of the same cells; the cell behind stays 07
    int p;                  // where the cursor stands, from the first cell
};

void check(const EditCase& c) {
    Edited e = edit(c.kept, std::string(c.keys) + " Enter", c.insert_mode);
    SCOPED_TRACE(std::string("kept \"") + c.kept + "\", keys " + c.keys);
    EXPECT_EQ(e.key, keys::enter);
    EXPECT_EQ(text_of(e.field), c.text);
    EXPECT_EQ(e.cells(), c.cells);
    EXPECT_EQ(e.attributes(), c.attributes);
    EXPECT_EQ(e.cursor_p(), c.p);
    EXPECT_EQ(e.field.text()[m], 0);  // the terminator
}

TEST(LineEditor, TypesOverOrIntoTheText) {
    const EditCase cases[] = {
        // A kept text shows in 70h; a character typed shows in 71h.
        {"", "", 0, "......", "       ", "71717171717107", 0},
        {"HELLO", "", 0, "HELLO.", "HELLO  ", "70707070707107", 0},
        {"", "\"AB\"", 0, "AB....", "AB     ", "71717171717107", 2},
        {"HELLO", "\"AB\"", 0, "ABLLO.", "ABLLO  ", "71717070707107", 2},
        // Inserting repaints the text in 70h before the new character.
        {"HELLO", "\"AB\"", 1, "ABHELL", "ABHELL ", "70717070707007", 2},
        {"ABCDEF", "\"X\"", 1, "XABCDE", "XABCDE ", "71707070707007", 1},
        {"AB", "Right Right \"C\"", 1, "ABC...", "ABC    ", "70707171717107", 3},
        // At p = M nothing can be typed, in either mode.
        {"ABCDEF", "End", 0, "......", "       ", "71717171717107", 0},
        {"", "\"ABCDEFGH\"", 0, "ABCDEF", "ABCDEF ", "71717171717107", 6},
        {"", "\"ABCDEFGH\"", 1, "ABCDEF", "ABCDEF ", "70707070707107", 6},
        // 1Ch to 7Fh can be typed; 00h to 1Bh and 80h to FFh cannot.
        {"", "key:2B1C key:0E7F key:2882 key:00E1 Tab Ctrl+A key:0000 \"~\"", 0,
         "\x1C\x7F~...", "\x1C\x7F~    ", "71717171717107", 3},
        // With Num Lock on, keypad 2, 3, 5, 8 and 9 type their digits.
        {"", "KP2 KP3 KP5 KP8 KP9", 0, "23589.", "23589  ", "71717171717107", 5},
    };
    for (const auto& c : cases) check(c);
}

TEST(LineEditor, LeftAndRightGrowAndShrinkTheTextAtItsEnd) {
    const EditCase cases[] = {
        {"AB", "Right Right Right Right", 0, "AB  ..", "AB     ", "70707171717107", 4},
        {"AB", "Right Right Right Right Left Left", 0, "AB....", "AB     ", "70707171717107", 2},
        {"", "Right Right Right Right Right Right Right Right", 0, "      ", "       ",
         "71717171717107", 6},
        {"", "Right Right Right Right Right Right Right Right Left", 0, "     .", "       ",
         "71717171717107", 5},
        // A space inside the text stays; one just typed at the end goes.
        {"A B", "Right Right Right Left Left Left", 0, "A B...", "A B    ", "70707071717107", 0},
        {"", "\"A \" Left", 0, "A.....", "A      ", "71717171717107", 1},
        {"AB", "Left", 0, "AB....", "AB     ", "70707171717107", 0},
        // Keypad 4 and 6 act as Left and Right and type nothing.
        {"AB", "KP6 KP6 KP6 KP4 KP4", 0, "AB....", "AB     ", "70707171717107", 1},
        {"AB", "KP6 \"x\"", 0, "Ax....", "Ax     ", "70717171717107", 2},
    };
    for (const auto& c : cases) check(c);
}

TEST(LineEditor, BackspaceAndDelCloseUpAndRepaint) {
    const EditCase cases[] = {
        {"HELLO", "Right Right Backspace", 0, "HLLO..", "HLLO   ", "70707070717107", 1},
        {"HELLO", "Del", 0, "ELLO..", "ELLO   ", "70707070717107", 0},
        {"ABCDEF", "Del", 0, "BCDEF.", "BCDEF  ", "70707070707107", 0},
        {"ABCDEF", "Right Right Right Right Right Right Backspace", 0, "ABCDE.", "ABCDE  ",
         "70707070707107", 5},
        // A deletion shows the whole text in 70h, also what was typed.
        {"", "\"ABC\" Left Del", 0, "AB....", "AB     ", "70707171717107", 2},
        // Del at p = M only repaints.
        {"", "\"ABCDEF\" Del", 0, "ABCDEF", "ABCDEF ", "70707070707007", 6},
        // Backspace at p = 0 does nothing, not even a repaint.
        {"", "\"A\" Left Backspace", 0, "A.....", "A      ", "71717171717107", 0},
        // Keypad '.' is Del.
        {"HELLO", "KP.", 0, "ELLO..", "ELLO   ", "70707070717107", 0},
        // Trailing spaces are text like any other: a repaint shows them in 70h.
        {"AB", "Right Right Right Right Backspace", 0, "AB ...", "AB     ", "70707071717107", 3},
    };
    for (const auto& c : cases) check(c);
}

TEST(LineEditor, HomeAndEndEmptyTheFieldFromItsFirstCell) {
    const EditCase cases[] = {
        {"HELLO", "Home", 0, "......", "       ", "71717171717107", 0},
        {"HELLO", "End", 0, "......", "       ", "71717171717107", 0},
        {"HELLO", "KP7", 0, "......", "       ", "71717171717107", 0},
        {"HELLO", "KP1", 0, "......", "       ", "71717171717107", 0},
        // Away from the first cell: the cursor and the edit position go back
        // to it, and the cells painted are the field's own.
        {"HELLO", "Right Right Right End", 0, "......", "       ", "71717171717107", 0},
        {"HELLO", "Right Right Right Home \"X\"", 0, "X.....", "X      ", "71717171717107", 1},
        {"", "\"ABCDEF\" Home \"Z\"", 0, "Z.....", "Z      ", "71717171717107", 1},
    };
    for (const auto& c : cases) check(c);
}

TEST(LineEditor, EscEmptiesTheFieldWithoutRepaintingIt) {
    for (const char* kept : {"HELLO", ""}) {
        Edited e = edit(kept, "\"AB\" Esc");
        EXPECT_EQ(e.key, keys::esc);
        EXPECT_EQ(text_of(e.field), "......");
        EXPECT_EQ(e.cells().substr(0, 2), "AB");
        EXPECT_EQ(e.cursor_p(), 2);
    }
    // Keys after the one that ended the editing are left for whoever reads next.
    Edited e = edit("12", "Enter \"9\"");
    EXPECT_EQ(text_of(e.field), "12....");
}

TEST(LineEditor, InsFlipsTheModeAndShowsNothing) {
    struct Case {
        const char* keys;
        std::uint8_t before, after;
        const char* text;
    } cases[] = {
        {"Ins", 0, 1, "HELLO."},     {"Ins Ins", 0, 0, "HELLO."}, {"KP0", 0, 1, "HELLO."},
        {"KP0", 1, 0, "HELLO."},     {"\"0\"", 0, 0, "0ELLO."},  {"Ins \"0\"", 0, 1, "0HELLO"},
    };
    for (auto c : cases) {
        Edited e = edit("HELLO", std::string(c.keys) + " Enter", c.before);
        EXPECT_EQ(e.insert_mode, c.after) << c.keys;
        EXPECT_EQ(text_of(e.field), c.text) << c.keys;
        if (c.text[0] == 'H') {
            EXPECT_EQ(e.attributes(), "70707070707107") << c.keys;
            EXPECT_EQ(e.cursor_p(), 0) << c.keys;
        }
    }
}

TEST(LineEditor, ShowFieldStopsAtCrAndLeavesTheCursor) {
    VirtualPc pc;
    auto package = doc("x\n");
    Viewer v(pc, package);
    InputField field{5};
    std::copy_n("AB\rCD", 5, field.text());
    pc.set_cursor(3, 70);
    show_field(v, field);
    EXPECT_EQ(pc.cursor(), (CursorPosition{3, 70}));
    EXPECT_EQ(pc.character_at(3, 70), 'A');
    EXPECT_EQ(pc.character_at(3, 72), ' ');
    EXPECT_EQ(pc.attribute_at(3, 72), 0x71);
    EXPECT_EQ(pc.attribute_at(3, 74), 0x71);
    EXPECT_EQ(pc.attribute_at(3, 75), 0x07);

    clear_field(field);
    field.text()[5] = 0x55;  // where the terminator stands: clear_field leaves it
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field.text()), 6), std::string(5, '\0') + "U");
}

// The prompts of the status row, on the viewer.

// The editing keys of the cases above at the prompts of the line number
// (M = 4), the search (M = 63) and the name (M = 64), on an empty field and
// over a kept text, in both modes: the executable's own editor shows, keeps and ends what the
// C++ editor does (play holds the two engines to one screen and trace).
TEST(LineEditor, EditsTheSameOnBothEngines) {
    const char* keys[] = {
        "\"AB\"", "Right Right \"C\"", "End", "\"ABCDEFGHIJ\"", "key:2B1C key:0E7F key:2882 Tab \"~\"",
        "KP2 KP5 KP9", "Right Right Right Right Left Left", "\"A \" Left", "KP6 KP6 KP4 \"x\"",
        "Right Right Backspace", "Del", "\"ABC\" Left Del", "\"A\" Left Backspace", "KP.",
        "Right Right Right End", "Right Right Right Home \"X\"", "Ins \"QR\" Left Ins \"S\"",
    };
    for (const char* prompt : {"\"N\"", "\"F\"", "\"T\""}) {
        for (const char* k : keys) {
            std::string kept = std::string(prompt) + " \"12\" Left Left Esc " + prompt + " \"4567\" Enter ";
            // The T prompt's Enter would write: the editing ends with Esc there.
            std::string end = std::string(prompt) == "\"T\"" ? " Esc" : " Enter";
            play(doc("x\n12 4567\n"), kept + prompt + " " + k);
            play(doc("x\n12 4567\n"), kept + prompt + " " + k + end);
            play(doc("x\n12 4567\n"), std::string(prompt) + " " + k + " Right Right Left" + end);
        }
    }
}

TEST(Prompts, AFieldReopensWithItsTextAndTheCursorOnItsFirstCell) {
    auto s = play(doc("x\n"), "\"N\" \"12\" Enter \"N\"");
    EXPECT_EQ(s.row(24), "Enter line number: 12");
    EXPECT_EQ(s.attributes(24).substr(38, 8), "70707171");
    EXPECT_EQ(s.cursor(), (CursorPosition{24, 19}));

    auto typed_over = play(doc("x\n"), "\"N\" \"12\" Enter \"N\" \"7\"");
    EXPECT_EQ(typed_over.row(24), "Enter line number: 72");
    EXPECT_EQ(typed_over.attributes(24).substr(38, 8), "71707171");

    auto search = play(doc("x\n"), "\"F\" \"hello\" Enter \"F\" \"AB\"");
    EXPECT_EQ(search.row(24), "Enter string:  ABLLO");
    EXPECT_EQ(search.cursor(), (CursorPosition{24, 17}));
}

TEST(Prompts, EscEmptiesTheFieldForTheNextPrompt) {
    auto s = play(doc("x\n"), "\"N\" \"12\" Enter \"N\" Esc \"N\"");
    EXPECT_EQ(s.row(24), "Enter line number:");
    EXPECT_EQ(s.attributes(24).substr(38, 8), repeated("71", 4));
}

TEST(Prompts, TheQuestionKeepsTheStatusRowsColours) {
    for (const char* keys : {"\"N\"", "\"s\" \"N\""}) {
        auto s = play(doc("x\n"), keys);
        EXPECT_EQ(s.cells(24), "Enter line number:  " + std::string(60, ' ')) << keys;
        EXPECT_EQ(s.attributes(24),
                  repeated("70", 19) + repeated("71", 4) + repeated("70", 57)) << keys;
        EXPECT_EQ(s.cursor(), (CursorPosition{24, 19})) << keys;
    }
    auto s = play(doc("x\n"), "\"F\"");
    EXPECT_EQ(s.attributes(24), repeated("70", 15) + repeated("71", 63) + repeated("70", 2));
    EXPECT_EQ(s.row(0), std::string(38, ' ') + "Test");  // nothing scrolled
}

TEST(Prompts, TheInsertModeIsCarriedFromPromptToPrompt) {
    struct Case {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"\"N\" \"12\" Enter \"F\" Ins Esc \"N\" \"7\"", "Enter line number: 712"},
        {"\"N\" \"12\" Enter \"F\" Ins Ins Esc \"N\" \"7\"", "Enter line number: 72"},
        {"\"N\" Ins \"12\" Enter \"F\" \"ab\" Enter \"F\" \"X\"", "Enter string:  XAB"},
    };
    for (auto c : cases) EXPECT_EQ(play(doc("x\nab\n"), c.keys).row(24), c.shown) << c.keys;
}

}  // namespace
}  // namespace folivex
