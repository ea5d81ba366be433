#include <gtest/gtest.h>

#include <cstring>

#include "document/carried_document.hpp"
#include "play.hpp"
#include "viewer/prompts/text_search.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;

struct SearchCase {
    const char* text;  // the document, lone LFs made CR LF
    const char* keys;
    std::int16_t top_line, column_offset;
};

void check(const SearchCase& c) {
    auto s = play(doc(c.text), c.keys);
    EXPECT_TRUE(s.waiting()) << c.keys;
    EXPECT_EQ(s.state().top_line, c.top_line) << c.text << " | " << c.keys;
    EXPECT_EQ(s.state().column_offset, c.column_offset) << c.text << " | " << c.keys;
}

std::string line_of(int length, char fill = '-') { return std::string(length, fill); }

TEST(TextSearch, VisitsTheLinesInTheSearchOrder) {
    const SearchCase cases[] = {
        // The first scan begins one byte right of the view's left edge.
        {"abc x\nx\nabc\n", "\"F\" \"abc\" Enter", 2, 0},
        {"abc\nx\ny\n", "\"F\" \"abc\" Enter", 0, 0},
        {"abc\nx\ny\n", "Right \"F\" \"abc\" Enter", 0, 0},
        // A second occurrence on the top line is found there.
        {"abc abc\nx\nabc\n", "\"F\" \"abc\" Enter", 0, 0},
        {"abc abc\nx\nabc\n", "\"F\" \"abc\" Enter \"F\" Enter", 0, 0},
        {"abc abc\nx\nabc\n", "\"F\" \"abc\" Enter \"C\"", 2, 0},
        // The wrapped part runs from line 0 down to the top line, whole.
        {"abc\nx\ny\nz\n", "\"N\" \"3\" Enter \"F\" \"abc\" Enter", 0, 0},
        {"x\nabc\ny\nz\n", "\"N\" \"3\" Enter \"F\" \"abc\" Enter", 1, 0},
        {"x\nabc y\nz\n", "\"N\" \"2\" Enter \"F\" \"abc\" Enter", 1, 0},
        {"x\nyabc\nz\n", "\"N\" \"2\" Enter \"F\" \"abc\" Enter", 1, 0},
        // From line N - 1, below the document, all lines are wrapped.
        {"x\nabc\n", "\"N\" \"3\" Enter \"F\" \"abc\" Enter", 1, 0},
        // Nothing found: the view stays, shifted as it was.
        {"abc\nx\n", "Right \"F\" \"zzz\" Enter", 0, 20},
        {"x\nxx ab\ncd\nx\n", "\"F\" \"abcd\" Enter", 0, 0},  // no match across a line end
        {"x\nxx ab\ncd\nx\n", "\"F\" \"b\" Enter \"F\" Home Enter", 1, 0},
    };
    for (const auto& c : cases) check(c);
}

TEST(TextSearch, TheFirstScanRunsOnFromAShortTopLine) {
    // column_offset 40: the first scan begins at byte 41 of line 0 and runs to
    // the next CR, into line 1 when line 0 is shorter; a find there keeps
    // line 0 at the top.
    struct Case {
        int top_length;     // characters of line 0
        int match_at;       // where "abc" stands in line 1
        std::int16_t top_line;
    } cases[] = {
        {30, 10, 0}, {30, 9, 0}, {30, 8, 1},  // byte 41 is byte 9 of line 1
        {39, 0, 0},                             // byte 41 is line 1's first byte
        {40, 0, 0},                             // byte 41 is line 0's LF
        {41, 0, 1},                             // byte 41 is line 0's CR: nothing scanned
        {80, 0, 1}, {42, 0, 1},
    };
    for (auto c : cases) {
        std::string text = line_of(c.top_length) + "\n" + line_of(c.match_at) + "abc\nx\n";
        auto s = play(doc(text), "Right Right \"F\" \"abc\" Enter");
        EXPECT_EQ(s.state().top_line, c.top_line) << c.top_length << " " << c.match_at;
        EXPECT_EQ(s.state().column_offset, 0) << c.top_length << " " << c.match_at;
    }
    // A match in line 0 itself, right of byte 41.
    check({(line_of(41) + "abc\nabc\n").c_str(), "Right Right \"F\" \"abc\" Enter", 0, 0});
    check({(line_of(40) + "abc\nx\n").c_str(), "Right Right \"F\" \"abc\" Enter", 0, 0});
}

TEST(TextSearch, ContinueStartsOnTheLineBelowTheTop) {
    const SearchCase cases[] = {
        {"abc\nabc\nabc\n", "\"F\" \"abc\" Enter \"C\"", 2, 0},
        {"abc\nabc\nabc\n", "\"F\" \"abc\" Enter \"C\" \"C\"", 0, 0},
        // A text only in the top line: C wraps round to that line.
        {"abc abc\nx\ny\n", "\"F\" \"abc\" Enter \"C\"", 0, 0},
        {"x\nabc\ny\n", "\"F\" \"abc\" Enter Right \"C\"", 1, 0},
        // C from a shifted view sets column 0.
        {"abc\nx\nabc\n", "Right \"F\" \"abc\" Enter", 2, 0},
        {"abc\nx\nabc\n", "Right \"F\" \"abc\" Enter Right \"C\"", 0, 0},
        // Ctrl+C is C.
        {"abc\nabc\nabc\n", "\"F\" \"abc\" Enter Ctrl+C", 2, 0},
        // An empty field looks for zero bytes: after Esc the length stays
        // and the text is zero; before any search the length is 0 and the
        // first byte is still compared.
        {"abc\nabc\n", "\"F\" \"abc\" Enter \"C\"", 0, 0},
        {"abc\nabc\n", "\"F\" \"abc\" Enter \"F\" Esc \"C\"", 1, 0},
        {"a\nb\nc\n", "\"C\"", 0, 0},
        {"a\nb\nc\n", "PgDn \"N\" \"3\" Enter \"C\"", 2, 0},
    };
    for (const auto& c : cases) check(c);
    // A document that holds a zero byte: C before any search finds it.
    auto with_zero = play(doc(std::string("a\nb\0c\nd\n", 8)), "\"C\"");
    EXPECT_EQ(with_zero.state().top_line, 1);
    auto after_esc = play(doc(std::string("a\nb\0\0\0c\nd\n", 10)), "\"F\" \"a\" Enter \"F\" Esc \"C\"");
    EXPECT_EQ(after_esc.state().top_line, 1);  // one zero byte for the length 1
}

TEST(TextSearch, LettersMatchTheirCapitalsAndNothingElseFolds) {
    const SearchCase cases[] = {
        {"x\nABC\nAbc\n", "\"F\" \"abc\" Enter", 1, 0},
        {"x\nABC\nAbc\n", "\"F\" \"abc\" Enter \"F\" Enter", 2, 0},
        {"x\nabc\n", "\"F\" \"ABC\" Enter", 1, 0},
        {"x\nzZ\n", "\"F\" \"Zz\" Enter", 1, 0},
        // 5Bh to 60h and 7Bh to 7Fh are not letters.
        {"x\n{\n[\n", "\"F\" \"[\" Enter", 2, 0},
        {"x\n[\n{\n", "\"F\" \"{\" Enter", 2, 0},
        {"x\n`\n@\n", "\"F\" \"@\" Enter", 2, 0},
        {"x\n@\n`\n", "\"F\" \"`\" Enter", 2, 0},
        {"x\n~\n^\n", "\"F\" \"^\" Enter", 2, 0},
    };
    for (const auto& c : cases) check(c);
    auto s = play(doc("x\n"), "\"F\" \"abc\" Enter \"F\"");
    EXPECT_EQ(s.row(24), "Enter string:  ABC");
}

TEST(TextSearch, AFullFieldOf63BytesIsComparedWhole) {
    std::string wanted;
    for (int i = 0; i < 63; ++i) wanted += static_cast<char>('a' + i % 26);
    std::string near_miss = wanted;
    near_miss[62] = '!';
    std::string text = "x\n" + near_miss + "\n" + wanted + "\n";
    // A 64th key types nothing.
    auto s = play(doc(text), "\"F\" \"" + wanted + "q\" Enter");
    EXPECT_EQ(s.state().top_line, 2);
    auto shown = play(doc(text), "\"F\" \"" + wanted + "q\" Enter \"F\"");
    std::string upper = wanted;
    for (char& c : upper) c = static_cast<char>(c - 0x20);
    EXPECT_EQ(shown.row(24), "Enter string:  " + upper.substr(0, 63));
}

TEST(TextSearch, TheFoundLineComesToRowOne) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + (i == 30 ? " here" : "") + "\n";
    auto s = play(doc(text), "Right \"F\" \"here\" Enter");
    EXPECT_EQ(s.state().top_line, 30);
    EXPECT_EQ(s.row(1), "line 30 here");
    EXPECT_EQ(s.row(10), "line 39");
    EXPECT_EQ(s.row(11), "");  // not clamped to the last full page
    EXPECT_NE(s.status().find("Row=0031,Col=001"), std::string::npos) << s.status();
}

TEST(TextSearch, FromTheLastPageTheWrappedPartReachesTheStart) {
    const DocumentPackage& sheet = carried_package();
    auto s = play(sheet, "End \"F\" \"k a r r o w\" Enter");
    EXPECT_EQ(s.state().top_line, 2);
    auto bell = play(sheet, "End \"F\" \"low bell\" Enter");
    EXPECT_EQ(bell.state().top_line, 29);
    auto absent = play(sheet, "End \"F\" \"zqxj\" Enter");
    EXPECT_EQ(absent.state().top_line, 256);
}

TEST(TextSearch, EscOrAnEmptyTextOnlyRedraws) {
    for (const char* keys : {"\"F\" Esc", "\"F\" Enter", "\"F\" \"abc\" Esc", "\"F\" \"abc\" End Enter"}) {
        auto s = play(doc("abc\nabc\nabc\n"), std::string("Right ") + keys);
        EXPECT_EQ(s.state().top_line, 0) << keys;
        EXPECT_EQ(s.state().column_offset, 20) << keys;
        EXPECT_NE(s.status().find("Row=0001,Col=021"), std::string::npos) << keys;
    }
}

// The search run on a viewer directly, for texts that no key types.

struct Direct {
    std::unique_ptr<VirtualPc> pc = std::make_unique<VirtualPc>();
    DocumentPackage package;
    std::unique_ptr<Viewer> v;

    explicit Direct(const std::string& text) : package(doc(text)) {
        v = std::make_unique<Viewer>(*pc, package);
    }
    void set_field(const std::string& bytes) {
        std::fill(v->search_field.bytes.begin(), v->search_field.bytes.end(), 0);
        std::copy(bytes.begin(), bytes.end(), v->search_field.text());
    }
    std::string field(std::size_t n) const {
        return {reinterpret_cast<const char*>(v->search_field.text()), n};
    }
};

TEST(TextSearch, BytesAbove7FhAreComparedAsTheyAre) {
    struct Case {
        const char* wanted;
        std::int16_t top_line;
        const char* field;  // after the upper-casing
    } cases[] = {
        {"\x82", 3, "\x82"},  // not A2h, not 90h (its capital)
        {"\xA2", 1, "\xA2"},  // A2h is no letter: it stays, and does not find 82h
        {"\xE1", 2, "\xE1"},  // not C1h
        {"\xC1", 4, "\xC1"},
        {"x\xA2", 1, "X\xA2"},
    };
    for (auto c : cases) {
        Direct d("x\nx\xA2\n\xE1\n\x90\x82\n\xC1\n");
        d.set_field(c.wanted);
        EXPECT_EQ(run_search(*d.v), Resume::redraw);
        EXPECT_EQ(d.v->view.top_line, c.top_line) << c.field;
        EXPECT_EQ(d.field(std::strlen(c.field)), c.field);
    }
}

TEST(TextSearch, RunSearchUpperCasesOnlyTheTextBeforeItsZeroByte) {
    Direct d("x\nab\n");
    d.set_field(std::string("ab\0cd", 5));
    run_search(*d.v);
    EXPECT_EQ(d.field(5), std::string("AB\0cd", 5));
    EXPECT_EQ(d.v->search_length, 2);
    EXPECT_EQ(d.v->view.top_line, 1);
}

TEST(MatchInLine, ComparesUpToTheNextCr) {
    struct Case {
        const char* line;  // line 0, then "next" in line 1
        const char* wanted;
        std::size_t from;
        bool found;
    } cases[] = {
        {"xAbc", "ABC", 0, true},      {"xAbc", "ABC", 1, true},   {"xAbc", "ABC", 2, false},
        {"aab", "AB", 0, true},        {"abab", "BAB", 0, true},   {"zab", "ABC", 0, false},
        {"ab", "ABN", 0, false},       {"ab", "B", 2, false},      // at the CR: nothing
        {"ab", "NE", 3, true},         // from the LF the scan runs through line 1
        {"ab", "\nNE", 3, true},       // the LF is an ordinary byte
        {"ab", "\rNE", 0, false},
    };
    for (auto c : cases) {
        Direct d(std::string(c.line) + "\nnext\n");
        d.set_field(c.wanted);
        d.v->search_length = static_cast<std::uint16_t>(std::strlen(c.wanted));
        EXPECT_EQ(match_in_line(*d.v, c.from), c.found) << c.line << " " << c.wanted << " " << c.from;
    }
}

TEST(EmbeddedFind, CopiesTheTextStepsDownAndSearches) {
    struct Case {
        const char* line0;        // the line that holds the command
        const char* rest;         // the lines behind it
        const char* field;        // the field's first bytes afterwards
        std::size_t field_bytes;
        std::uint16_t length;
        std::int16_t top_line;
    } cases[] = {
        // From the line below, one byte right of its start.
        {"~/{abc}", "abc here\nxx abc\n", "ABC\0\0", 5, 3, 2},
        {"~/{abc}", "x\nabc\n", "ABC\0\0", 5, 3, 2},
        {"~/{abc", "x\nABC\n", "ABC\0\0", 5, 3, 2},      // ended by the line's end
        {"~/{ab}cd}", "x\nabcd\nab\n", "AB\0\0", 4, 2, 2},
        // The text stands in the command's own line, which the wrapped part
        // reaches.
        {"~/{zz}", "x\ny\n", "ZZ\0\0", 4, 2, 0},
        // Empty: nothing searched, only the step.
        {"~/{}", "abc\nabc\n", "\0\0", 2, 0, 1},
        {"~/{", "abc\nabc\n", "\0\0", 2, 0, 1},
    };
    for (auto c : cases) {
        Direct d(std::string(c.line0) + "\n" + c.rest);
        EXPECT_EQ(embedded_find(*d.v, 3), Resume::redraw);
        EXPECT_EQ(d.field(c.field_bytes), std::string(c.field, c.field_bytes)) << c.line0;
        EXPECT_EQ(d.v->search_length, c.length) << c.line0;
        EXPECT_EQ(d.v->view.top_line, c.top_line) << c.line0;
        EXPECT_EQ(d.v->view.column_offset, 0) << c.line0;
    }
}

TEST(EmbeddedFind, KeepsTheFieldsBytesBehindTheTwoZeroBytes) {
    Direct d("~/{ab}\nx\n");
    d.set_field("hello world");
    embedded_find(*d.v, 3);
    EXPECT_EQ(d.field(12), std::string("AB\0\0o world\0", 12));
    EXPECT_EQ(d.v->search_length, 2);
}

TEST(EmbeddedFind, CopiesAtMost63BytesAndWritesNothingBeyondTheField) {
    std::string long_text;
    for (int i = 0; i < 70; ++i) long_text += static_cast<char>('a' + i % 26);
    for (std::size_t copied : {62u, 63u, 70u}) {
        Direct d("~/{" + long_text.substr(0, copied) + "}\nx\n" + long_text + "\n");
        d.v->search_field.bytes.fill(0x55);
        d.v->search_field.text()[63] = 0;  // the terminator
        embedded_find(*d.v, 3);
        std::size_t kept = std::min<std::size_t>(copied, 63);
        EXPECT_EQ(d.v->search_length, kept) << copied;
        EXPECT_EQ(d.v->search_field.text()[kept], 0) << copied;
        EXPECT_EQ(d.v->search_field.text()[63], 0) << copied;
        EXPECT_EQ(d.v->search_field.text()[64], 0x55) << copied;
        EXPECT_EQ(d.v->search_field.max_length, 63) << copied;
        EXPECT_EQ(d.v->view.top_line, 2) << copied;
    }
}

TEST(EmbeddedFind, UsesTheViewsShiftForTheFirstScan) {
    // The step down keeps column_offset: the first scan of the line below
    // begins one byte right of the view's left edge.
    Direct d("~/{abc}\n" + line_of(20) + "abc\nabc\n");
    d.v->view.column_offset = 20;
    embedded_find(*d.v, 3);
    EXPECT_EQ(d.v->view.top_line, 2);
    Direct before("~/{abc}\n" + line_of(19) + "abc\nabc\n");
    before.v->view.column_offset = 18;
    embedded_find(*before.v, 3);
    EXPECT_EQ(before.v->view.top_line, 1);
}

}  // namespace
}  // namespace folivex
