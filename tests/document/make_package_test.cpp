/*
 * Checks how a text becomes a package: line ends turn into a line table, the title is centred, and
 * texts that break the rules or outgrow the segment are refused. The limits come from one sum:
 * text and table share the space from 1768h to FFF0h, 59528 bytes, and the table takes two bytes a
 * line plus two for its end entry. check_package is then run on a sound package and on ones whose
 * table was altered by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/make_package.hpp"

namespace folivex {
namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(MakePackage, BuildsTheLineTableFromTheLineEnds) {
    std::string text = "one\r\ntwo\r\n\r\nfour\r\n";
    auto made = make_package(bytes(text), "T", 0x1E);
    ASSERT_TRUE(made) << made.error;
    const DocumentPackage& p = *made.value;
    // Each line starts after the CR LF before it, so the empty third line moves the offset by only
    // two, from 10 to 12. Four lines give five entries, as the last one, 18, is the text's end.
    EXPECT_EQ(p.line_table, (LineTable{0, 5, 10, 12, 18}));
    EXPECT_EQ(p.line_entries(), 5);
    EXPECT_EQ(p.text_length(), 18);
    EXPECT_EQ(p.line_table_address(), 0x1768 + 18);
    EXPECT_EQ(p.initial_attribute, 0x1E);
    EXPECT_EQ(check_package(p).error, "");
}

TEST(MakePackage, CentresTheTitleWithTheSmallerHalfInFront) {
    auto even = centred_title(std::string(52, 'x'));
    ASSERT_TRUE(even);
    EXPECT_EQ((*even.value)[13], 0);
    EXPECT_EQ((*even.value)[14], 'x');
    EXPECT_EQ((*even.value)[65], 'x');
    EXPECT_EQ((*even.value)[66], 0);
    auto odd = centred_title("abc");  // 77 zero bytes to share: 38 in front
    ASSERT_TRUE(odd);
    EXPECT_EQ((*odd.value)[37], 0);
    EXPECT_EQ((*odd.value)[38], 'a');
    EXPECT_EQ((*odd.value)[80], 0);
    // Eighty characters is the most that fits, since the 81st byte stays zero.
    EXPECT_TRUE(centred_title(std::string(80, 'x')));
    EXPECT_EQ(centred_title(std::string(81, 'x')).error, "the title has 81 characters; at most 80 fit");
}

TEST(MakePackage, RefusesTextsThatBreakTheInvariants) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the text is empty"},
        {"abc", "the last line does not end in CR LF"},
        {"a\nb\r\n", "an LF without its CR at byte 1"},
        {"a\rb\r\n", "a CR without its LF at byte 1"},
        {"a\r\nb", "the last line does not end in CR LF"},
    };
    // Byte positions in the messages count from 0, so the stray LF in "a\nb" is at byte 1.
    for (const auto& c : cases) {
        auto made = make_package(bytes(c.text), "", 0x1F);
        EXPECT_FALSE(made) << c.text;
        EXPECT_EQ(made.error, c.error) << c.text;
    }
}

TEST(MakePackage, RefusesATextThatDoesNotFitTheSegment) {
    // One line: the package ends at 1768h + length + 4, at most FFF0h.
    std::string fits(0xFFF0 - 0x1768 - 4 - 2, 'x');
    fits += "\r\n";
    // This text is 59524 bytes, and with the four bytes of a two-entry table it ends exactly at
    // FFF0h. The next one is a single byte longer.
    EXPECT_TRUE(make_package(bytes(fits), "", 0x1F));
    std::string over(fits.size() - 2, 'x');
    over += "x\r\n";
    auto made = make_package(bytes(over), "", 0x1F);
    EXPECT_FALSE(made);
    EXPECT_EQ(made.error, "the text is too large: 59525 bytes in 1 line; at most 59524 bytes fit "
                          "with that many lines");
}

// The limits given are the real ones: the bytes left once the line table's
// two bytes a line are counted, and the lines that fit even when empty.
TEST(MakePackage, GivesTheRealLimitsOfLinesAndBytes) {
    // Every line costs its own length plus four bytes: two for CR LF and two in the table.
    auto lines = [](std::size_t n, const std::string& line) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += line + "\r\n";
        return text;
    };
    struct Case {
        std::size_t lines;
        const char* line;
        const char* error;  // nullptr: fits
    } cases[] = {
        {14881, "", nullptr},
        {14882, "", "too many lines: 14882; at most 14881 fit, even empty ones"},
        {32766, "", "too many lines: 32766; at most 14881 fit, even empty ones"},
        {100000, "abcd", "too many lines: 100000; at most 14881 fit, even empty ones"},
        {10000, "abcd", "the text is too large: 60000 bytes in 10000 lines; at most 39526 bytes fit with that many lines"},
        {7440, "abcd", nullptr},
    };
    // For n empty lines the sum is 4n + 2: 14881 lines need 59526 bytes and fit, 14882 need 59530
    // and do not. With 10000 lines the table takes 20002 bytes, leaving 39526 for text. The
    // 100000-line case breaks both limits, and the line count is the one reported.
    for (const auto& c : cases) {
        auto made = make_package(bytes(lines(c.lines, c.line)), "", 0x1F);
        if (!c.error) EXPECT_TRUE(made) << c.lines << ": " << made.error;
        else EXPECT_EQ(made.error, c.error) << c.lines;
    }
}

TEST(CheckPackage, FindsADamagedLineTable) {
    std::string text = "one\r\ntwo\r\n";
    DocumentPackage p = *make_package(bytes(text), "", 0x1F).value;
    p.line_table[1] = 4;
    EXPECT_EQ(check_package(p).error, "line table entry 1 is not the start of line 1");
    // Two lines need three entries. This table lacks the end entry, and the next one has an entry
    // too many. Both replace the whole table, so the wrong 4 from above is gone.
    p.line_table = {0, 5};
    EXPECT_EQ(check_package(p).error, "the line table has 2 entries for more lines than that");
    p.line_table = {0, 5, 10, 10};
    EXPECT_EQ(check_package(p).error, "the line table has 4 entries for 2 lines");
}

}  // namespace
}  // namespace folivex
