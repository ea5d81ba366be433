/*
 * Checks the document built into the program against fixed figures: its package, its text and
 * notice files, its title and its maker line. The text is checked through the package, where
 * offsets are turned into segment addresses, and again as raw bytes, which split_crlf cuts into
 * lines while it reports the first malformed line end. The numbers are exact for the carried
 * files, so a change to the hint sheet, notice or title needs new ones here. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "document/carried_document.hpp"
#include "document/make_package.hpp"

namespace folivex {
namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

// The address in the program's segment of an offset into the text.
std::uint32_t address(std::size_t offset) { return text_address + offset; }

bool printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// The lines of a CR LF text without their line ends; a stray CR or LF, or a
// last line without its CR LF, is reported through `fault`.
std::vector<std::string> split_crlf(std::span<const std::uint8_t> text, std::string& fault) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint8_t b = text[i];
        // The pair is tested before the single bytes, so a CR is stray only when no LF follows it.
        // In a, CR, LF, b, CR, c the first pair ends the line "a"; the CR at offset 4 sets the
        // fault, and c joins b.
        if (b == CR && i + 1 < text.size() && text[i + 1] == LF) {
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (b == CR || b == LF) {
            if (fault.empty()) fault = "a lone CR or LF at offset " + std::to_string(i);
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // An unended last line is reported but not returned, so the result lacks its characters.
    if (!line.empty() && fault.empty()) fault = "the last line has no CR LF";
    return lines;
}

TEST(CarriedDocument, PackageHasThisBuildsFigures) {
    const DocumentPackage& p = carried_package();
    EXPECT_EQ(check_package(p).error, "");
    // 1768h + 314Eh = 48B6h, so the line table starts right after the text. Its 118h = 280 entries
    // are one for each of the 279 lines and a last one for the end of the text.
    EXPECT_EQ(p.text_length(), 0x314E);
    EXPECT_EQ(p.text.size(), 12622u);
    EXPECT_EQ(p.line_entries(), 0x118);
    EXPECT_EQ(p.line_table_address(), 0x48B6);
    EXPECT_EQ(p.initial_attribute, 0x1F);
    // Begin and end come from separate calls, so carried_file has to return a view of the same
    // stored bytes each time.
    EXPECT_TRUE(std::equal(p.text.begin(), p.text.end(), carried_file("hint_sheet.txt").begin(),
                           carried_file("hint_sheet.txt").end()));

    ASSERT_EQ(p.line_table.size(), 280u);
    EXPECT_EQ(address(p.line_table.front()), 0x1768u);
    EXPECT_EQ(address(p.line_table[279]), 0x48B6u);
    EXPECT_EQ(address(p.line_table[279]), p.line_table_address());

    // Line 278, the last, runs from its entry to its CR LF at 48B4h and 48B5h
    // with no other line end inside, and follows the LF of line 277.
    std::size_t first = p.line_table[278];
    std::size_t cr = 0x48B4 - text_address;
    // Keeps the range searched below from running backwards. cr is 48B4h - 1768h = 314Ch, or
    // 12620, so cr + 1 is the last of the 12622 bytes.
    ASSERT_LT(first, cr);
    EXPECT_EQ(p.text[first - 1], LF);
    EXPECT_EQ(p.text[cr], CR);
    EXPECT_EQ(p.text[cr + 1], LF);
    EXPECT_EQ(address(cr + 1), 0x48B5u);
    EXPECT_TRUE(std::none_of(p.text.begin() + first, p.text.begin() + cr,
                             [](std::uint8_t b) { return b == CR || b == LF; }));
}

TEST(CarriedDocument, TextIsPlainAsciiInCrLfLinesOfAtMost79Characters) {
    auto text = carried_file("hint_sheet.txt");
    std::string fault;
    auto lines = split_crlf(text, fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(lines.size(), 279u);
    EXPECT_EQ(std::count(text.begin(), text.end(), CR), 279);
    EXPECT_EQ(std::count(text.begin(), text.end(), LF), 279);

    std::size_t longest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        longest = std::max(longest, line.size());
        EXPECT_LE(line.size(), 79u) << "line " << i;
        EXPECT_EQ(line.find('~'), std::string::npos) << "markup in line " << i;
        for (char c : line)
            EXPECT_TRUE(printable(static_cast<std::uint8_t>(c)))
                << "byte " << int(static_cast<std::uint8_t>(c)) << " in line " << i;
    }
    EXPECT_EQ(longest, 79u);
}

TEST(CarriedDocument, TitleStandsCentredBetween14And15ZeroBytes) {
    std::string_view title = carried_title();
    ASSERT_EQ(title.size(), 52u);
    EXPECT_TRUE(std::all_of(title.begin(), title.end(),
                            [](char c) { return printable(static_cast<std::uint8_t>(c)); }));

    const TitleLine& line = carried_package().title_line;
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(line[i], 0) << "byte " << i;
    // The title fills bytes 14 to 65, as 14 + 52 = 66; in 80 columns, 52 characters leave 14 on
    // each side.
    EXPECT_EQ(std::string(line.begin() + 14, line.begin() + 66), title);
    for (std::size_t i = 66; i < title_line_size; ++i) EXPECT_EQ(line[i], 0) << "byte " << i;
}

TEST(CarriedDocument, BannerLinesHaveTheirLengths) {
    auto notice = carried_notice_lines();
    std::vector<std::size_t> lengths;
    for (const auto& line : notice) {
        lengths.push_back(line.size());
        EXPECT_TRUE(std::all_of(line.begin(), line.end(),
                                [](char c) { return printable(static_cast<std::uint8_t>(c)); }))
            << line;
    }
    // These are 248 characters, and five CR LF make them 258 bytes, exactly the room the banner
    // has for a notice.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{56, 53, 50, 54, 35}));

    // The notice file itself: those five lines, each ended by CR LF.
    std::string fault;
    EXPECT_EQ(split_crlf(carried_file("notice.txt"), fault), notice);
    EXPECT_EQ(fault, "");

    std::string_view maker = maker_line();
    EXPECT_EQ(maker.size(), 39u);
    EXPECT_TRUE(std::all_of(maker.begin(), maker.end(),
                            [](char c) { return printable(static_cast<std::uint8_t>(c)); }));

    EXPECT_TRUE(carried_file("no_such_file.txt").empty());
}

}  // namespace
}  // namespace folivex
