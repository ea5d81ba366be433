#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/code_page_437.hpp"
#include "document/text_import.hpp"
#include "play.hpp"

namespace folivex {
namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string imported(const std::string& text, ImportOptions options = {}) {
    auto result = import_text(bytes(text), options);
    EXPECT_TRUE(result) << result.error;
    return result ? std::string(result.value->begin(), result.value->end()) : "";
}

TEST(ImportText, EndsEveryLineInCrLf) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\nb\nc", "a\r\nb\r\nc\r\n"},  // mixed, and a last line without its end
        {"\n\n", "\r\n\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(imported(c.in), c.out) << c.in;
}

TEST(ImportText, ConvertsUtf8ToCodePage437AndTakesAnythingElseAsIs) {
    EXPECT_EQ(imported("caf\xC3\xA9 \xE2\x94\x80\xE2\x98\xBA\n"), "caf\x82 \xC4\x01\r\n");
    EXPECT_EQ(imported("\xEF\xBB\xBFhi\n"), "hi\r\n");  // the byte-order mark is dropped
    // Not valid UTF-8 (a lone 82h): the bytes are code page 437 already.
    EXPECT_EQ(imported("caf\x82\n"), "caf\x82\r\n");
    EXPECT_EQ(imported("\xC0\x80x\n"), "\xC0\x80x\r\n");  // an overlong form is not UTF-8
    // Forced: valid UTF-8 taken byte for byte.
    EXPECT_EQ(imported("caf\xC3\xA9\n", {.code_page_437 = true}), "caf\xC3\xA9\r\n");
}

// The plain run of a line is taken in words of eight bytes: a byte that
// needs a look of its own is seen wherever it falls in a word.
TEST(ImportText, SeesEveryByteThatIsNotPlainWhereverItFalls) {
    struct Case {
        std::string in, out;  // out: the byte's bytes in the package, "" for a tab
        ImportOptions options = {};
    } cases[] = {
        {"\t", ""}, {"\x7F", "\x7F"}, {"\x1F", "\x1F"}, {"~", "~~", {.plain = true}},
        {"\xC3\xA9", "\x82"}, {"\xE2\x94\x80", "\xC4"},
    };
    for (const auto& c : cases)
        for (std::size_t before = 0; before < 20; ++before) {
            std::string a(before, 'a'), z(19 - before, 'z');
            std::string out = c.out.empty() ? std::string(8 - before % 8, ' ') : c.out;
            EXPECT_EQ(imported(a + c.in + z + "\n", c.options), a + out + z + "\r\n") << c.in << " after " << before;
        }
    // A CR out of place is refused at its column, wherever the word falls.
    for (std::size_t before = 0; before < 20; ++before) {
        auto result = import_text(bytes(std::string(before, 'a') + "\rb\n"));
        EXPECT_EQ(result.error, "line 1, column " + std::to_string(before + 1) + ": a CR that does not end a line");
    }
}

TEST(ImportText, RefusesWhatALineCannotHold) {
    struct Case {
        std::string in, error;
    } cases[] = {
        {"ok\nprice: 5 \xE2\x82\xAC\n",
         "line 2, column 10: '\xE2\x82\xAC' (U+20AC) has no glyph in code page 437 (--replace puts the nearest one in its place)"},
        {"\xC3\xA9\xC3\xA9\xE6\x97\xA5\n",
         "line 1, column 3: '\xE6\x97\xA5' (U+65E5) has no glyph in code page 437 (--replace puts the nearest one in its place)"},
        {"a\xE2\x97\x99z\n",  // the glyph of 0Ah
         "line 1, column 2: '\xE2\x97\x99' (U+25D9) is the glyph of a line-end byte, which a "
         "line cannot hold"},
        {"one\ntw\ro\n", "line 2, column 3: a CR that does not end a line"},
        {std::string("one\ntwo\nth\0ree\n", 15), "not a text: line 3 holds a zero byte"},
    };
    for (const auto& c : cases) {
        auto result = import_text(bytes(c.in));
        EXPECT_FALSE(result) << c.in;
        EXPECT_EQ(result.error, c.error) << c.in;
    }
}

TEST(ImportText, ExpandsTabsCountingTheColumnsTheRendererDraws) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\tx\n", "        x\r\n"},
        {"abc\tx\n", "abc     x\r\n"},
        {"abcdefgh\tx\n", "abcdefgh        x\r\n"},
        // Colour codes, labels and commands take no column.
        {"~1Eab\tx\n", "~1Eab      x\r\n"},
        {"ab~#1\tx\n", "ab~#1      x\r\n"},
        {"ab~/Q\tx\n", "ab~/Q      x\r\n"},
        {"ab~/F{a help text}\tx\n", "ab~/F{a help text}      x\r\n"},
        {"ab~/H!\tx\n", "ab~/H!      x\r\n"},  // H without a brace drops the next byte
        {"ab~/X{dir}\tx\n", "ab~/X{dir}      x\r\n"},
        {"ab~/{find}\tx\n", "ab~/{find}      x\r\n"},
        // Escapes that show one character take one column.
        {"~~\tx\n", "~~       x\r\n"},
        {"~{\tx\n", "~{       x\r\n"},
        {"~4\tx\n", "~4       x\r\n"},  // a lone hex digit: the '~' is dropped
        {"~G\tx\n", "~G      x\r\n"},   // '~' and any other byte: both show
        {"~\tx\n", "~       x\r\n"},    // the tab after a '~' is drawn as a character would be
        // Text that belongs to a command is left as it is, tabs included.
        {"~/F{a\tb}\tx\n", "~/F{a\tb}        x\r\n"},
        {"~#\t\tx\n", "~#\t        x\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(imported(c.in), c.out) << c.in;
}

// The import's reading of the markup agrees with the renderer's: over random
// lines of escapes that let the line go on, every character behind a tab that
// the import expanded is drawn on an 8-column stop. (A tab that an escape
// takes, as a label character or a command letter, stays as it is.)
TEST(ImportText, CountsColumnsAsTheRendererDrawsThemOverRandomLines) {
    static const char* const pieces[] = {
        "~~", "~{", "~}", "~#1", "~#", "~1E", "~4", "~a", "~G", "~", "~/Q", "~/q", "~/R",
        "~/F{help}", "~/Fz", "~/H{title}", "~/H", "~/P", "~/", "ab", "c", " ", "\t",
    };
    std::mt19937 random(20261221);
    for (int round = 0; round < 400; ++round) {
        std::string line;
        while (line.size() < 50) {
            std::string piece = pieces[random() % std::size(pieces)];
            line += piece;
            if (piece == "\t") line += '@';  // the mark a tab's stop is checked by
        }
        auto text = imported(line + "\n");
        // Which marks stand behind an expanded tab, in their order.
        std::vector<bool> on_stop;
        for (std::size_t i = 1; i < text.size(); ++i)
            if (text[i] == '@') on_stop.push_back(text[i - 1] != '\t');
        auto package = make_package(bytes(text), "T", 0x1F);
        ASSERT_TRUE(package) << package.error;
        std::string row = testing::play(*package.value, "").cells(1);
        std::size_t mark = 0;
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (row[column] != '@') continue;
            ASSERT_LT(mark, on_stop.size()) << line;
            if (on_stop[mark++]) {
                EXPECT_EQ(column % 8, 0u) << line;
            }
        }
        EXPECT_EQ(mark, on_stop.size()) << line;
    }
}

TEST(ImportText, ExpandsTabsInPlainTextWithoutReadingMarkup) {
    EXPECT_EQ(imported("~1E\tx\n", {.markup = false}), "~1E     x\r\n");
    // A code page 437 09h byte that came from the glyph U+25CB is not a tab.
    EXPECT_EQ(imported("\xE2\x97\x8B" "x\n"), "\x09x\r\n");
}

TEST(ImportTitle, ConvertsAndLimitsTheTitle) {
    EXPECT_EQ(*import_title("Caf\xC3\xA9").value, "Caf\x82");
    EXPECT_EQ(*import_title("Caf\x82").value, "Caf\x82");  // not UTF-8: code page 437
    EXPECT_TRUE(import_title(std::string(80, 'x')));
    EXPECT_EQ(import_title(std::string(81, 'x')).error, "the title has 81 characters; at most 80 fit");
    // 80 characters in UTF-8 take more bytes, but fit.
    std::string accented;
    for (int i = 0; i < 80; ++i) accented += "\xC3\xA9";
    EXPECT_TRUE(import_title(accented));
    EXPECT_EQ(import_title("\xE2\x82\xAC").error,
              "the title's '\xE2\x82\xAC' (U+20AC) has no glyph in code page 437");
}

TEST(TextToUtf8, ShowsEachByteAsItsGlyphWithLfLineEnds) {
    std::string text = "caf\x82 \x01\x1A\r\n\r\n~1E\xC4\r\n";
    EXPECT_EQ(text_to_utf8(bytes(text)),
              "caf\xC3\xA9 \xE2\x98\xBA\xE2\x86\x92\n\n~1E\xE2\x94\x80\n");
    // And back: the UTF-8 form imports to the same bytes.
    std::string utf8 = text_to_utf8(bytes(text));
    EXPECT_EQ(imported(utf8), text);
}

}  // namespace
}  // namespace folivex
