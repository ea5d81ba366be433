// folivex make, extract, info, and play on a document executable, run as a
// user runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/carried_document.hpp"
#include "document/image_layout.hpp"
#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using Output = testing::CommandOutput;

using testing::read_file;

// Each test works in a folder of its own.
class ExecutableCommands : public ::testing::Test {
protected:
    testing::ScratchFolder folder{"image"};

    std::string path(const std::string& name) const { return folder.file(name); }
    std::string file(const std::string& name, const std::string& content) const {
        return folder.write_text(name, content);
    }

    // Runs the folivex command in the folder.
    Output folivex(const std::string& arguments) const {
        return testing::run_folivex(arguments, folder.name());
    }

    // Makes an executable and gives its bytes.
    std::string make(const std::string& arguments, const std::string& out = "OUT.EXE") const {
        Output o = folivex("make " + arguments + " -o " + out);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that gives a string. A failed make is recorded, and the test goes on to read
        // the file.
        EXPECT_EQ(o.status, 0) << arguments << ": " << o.err;
        // Stderr has to be empty too, so a make that is expected to print a note is run through
        // folivex() instead.
        EXPECT_EQ(o.err, "") << arguments;
        return read_file(folder / out);
    }

    // The files in the folder, by name.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : folder.files()) names.push_back(name);
        return names;
    }
};

std::string carried(const char* name) {
    auto bytes = carried_file(name);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST_F(ExecutableCommands, MakeWithNoTextBuildsTheHintSheet) {
    std::string exe = make("", "HINTS.EXE");
    // The text starts at file offset 16A8h, or 5800, and 280 table entries of two bytes follow it:
    // 5800 + 12622 + 560 = 18982.
    EXPECT_EQ(exe.size(), 18982u);
    Output info = folivex("info HINTS.EXE");
    ASSERT_EQ(info.status, 0) << info.err;
    std::string expected = "title      " + std::string(carried_title()) +
                           "\n"
                           "attribute  1F\n"
                           "text       12622 bytes\n"
                           "lines      279\n"
                           "file       18982 bytes\n";
    auto notice = carried_notice_lines();
    for (std::size_t i = 0; i < notice.size(); ++i)
        expected += (i == 0 ? "notice     " : "           ") + notice[i] + "\n";
    EXPECT_EQ(info.out, expected);

    Output map = folivex("info HINTS.EXE --map");
    // The first range is the place in the file and the second the segment address, C0h higher:
    // 16A8h + C0h = 1768h. The leading newline ties the match to the start of a row.
    EXPECT_NE(map.out.find("\n16A8-47F5  1768-48B5  12622  text\n"
                           "47F6-4A25  48B6-4AE5    560  LineTable\n"),
              std::string::npos)
        << map.out;
    // The code regions with the bytes the real-mode viewer's code takes and
    // leaves, as the build placed it.
    for (const auto& region : code_regions) {
        char line[80];
        // These rows have no file range: 11 spaces fill the width of "16A8-47F5" and the two
        // spaces after it. The last address is inclusive, hence the - 1; the two counts are the
        // bytes used and the bytes left.
        std::snprintf(line, sizeof line, "           %04X-%04X %5u %5u  %s\n", region.address,
                      region.address + region.size - 1, region.used, region.size - region.used,
                      std::string(region.name).c_str());
        EXPECT_NE(map.out.find(line), std::string::npos) << line << map.out;
        EXPECT_GT(region.used, 0);
        EXPECT_LE(region.used, region.size);
    }
}

TEST_F(ExecutableCommands, ExtractGivesBackTheTextsBytes) {
    make("", "HINTS.EXE");
    EXPECT_EQ(folivex("extract HINTS.EXE").out, carried("hint_sheet.txt"));
    ASSERT_EQ(folivex("extract HINTS.EXE -o HINTS.TXT").status, 0);
    EXPECT_EQ(read_file(folder / "HINTS.TXT"), carried("hint_sheet.txt"));

    // A UTF-8 text with LF line ends comes back in code page 437 with CR LF,
    // and with --utf8 as it was given.
    std::string utf8 = "~1ECaf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 ~#1here\n~~ and ~/F{help}\n";
    file("doc.txt", utf8);
    make("doc.txt");
    // The accented e becomes byte 82h and each box line C4h, while the markup passes through
    // untouched: extract gives the source text, not what play would show.
    EXPECT_EQ(folivex("extract OUT.EXE").out,
              "~1ECaf\x82 \xC4\xC4 ~#1here\r\n~~ and ~/F{help}\r\n");
    EXPECT_EQ(folivex("extract OUT.EXE --utf8").out, utf8);
}

TEST_F(ExecutableCommands, PlayShowsAnExecutableAsItShowsItsText) {
    make("", "HINTS.EXE");
    const std::string keys = " --attributes --state --keys 'PgDn PgDn Down Right Right End Up'";
    // With no file name, play shows the carried document, the same one that make put in HINTS.EXE.
    Output from_carried = folivex("play" + keys);
    Output from_exe = folivex("play HINTS.EXE" + keys);
    ASSERT_EQ(from_exe.status, 0) << from_exe.err;
    EXPECT_EQ(from_exe.out, from_carried.out);

    std::string markup =
        "~1EColours ~4Fred~1E and ~#1a label\n"
        "~~tilde ~{brace ~4x ~G\n"
        "\tTabbed ~2Fgreen\tand back~1E\n"
        "~/F{A help text of the document}and ~/H{A new title}on\n";
    for (int i = 0; i < 40; ++i) markup += "line " + std::to_string(i) + " ~#" + std::to_string(i % 10) + "\n";
    file("markup.txt", markup);
    // The lone digit after a '~' shows without it, and is noted.
    Output made = folivex("make markup.txt --title 'Marked up' --attribute 1E -o OUT.EXE");
    ASSERT_EQ(made.status, 0) << made.err;
    // The column counts markup characters too: "~~tilde " takes 1 to 8 and "~{brace " 9 to 16, so
    // the lone ~4 starts at 17. It is a note, and the make still succeeds.
    EXPECT_EQ(made.err, "folivex: markup.txt: line 2, column 17: \"~4\" shows only its digit: a ~ before a lone "
                        "digit is dropped; --plain shows the text as it stands\n");
    const std::string more = " --attributes --state --keys 'F1 PgDn F3 Home Right'";
    Output from_text = folivex("play markup.txt --title 'Marked up' --attribute 1E" + more);
    // No title or attribute is given here: the executable has to bring the ones passed to make, or
    // the two outputs would differ.
    Output from_markup_exe = folivex("play OUT.EXE" + more);
    ASSERT_EQ(from_markup_exe.status, 0) << from_markup_exe.err;
    EXPECT_EQ(from_markup_exe.out, from_text.out);
    // The executable carries its own title and attribute: options for a text are refused.
    for (const char* option : {"--title Other", "--attribute 4F", "--cp437", "--plain", "--replace"}) {
        Output refused = folivex(std::string("play OUT.EXE ") + option + more);
        EXPECT_EQ(refused.status, 2) << option;
        // The message names the option without its value: "--title Other" is cut at the space, and
        // for "--plain" find gives npos, which keeps the whole string.
        EXPECT_EQ(refused.err, "folivex: " + std::string(option).substr(0, std::string(option).find(' ')) +
                                   " is for a text; OUT.EXE is a document executable, which carries its own\n");
    }
}

TEST_F(ExecutableCommands, MakeTakesTitleAttributeAndNotice) {
    file("doc.txt", "hello\n");
    file("notice.txt", "(C) 2024 Someone.\nReprint freely.");
    std::string exe = make("doc.txt --title 'Caf\xC3\xA9' --attribute 4e --notice notice.txt");
    Output info = folivex("info OUT.EXE");
    // The attribute given as 4e is shown as 4E, and the title comes back as UTF-8. The file has
    // 5800 bytes before the text, 7 of text with its CR LF, and 4 for two table entries: 5811.
    EXPECT_EQ(info.out,
              "title      Caf\xC3\xA9\n"
              "attribute  4E\n"
              "text       7 bytes\n"
              "lines      1\n"
              "file       5811 bytes\n"
              "notice     (C) 2024 Someone.\n"
              "           Reprint freely.\n");
    // With a text and no notice, the banner has no notice lines.
    make("doc.txt", "PLAIN.EXE");
    EXPECT_NE(folivex("info PLAIN.EXE").out.find("notice     (none)\n"), std::string::npos);
    // Code page 437 forced: the UTF-8 bytes stay as they are.
    file("utf8.txt", "caf\xC3\xA9\n");
    make("utf8.txt --cp437");
    EXPECT_EQ(folivex("extract OUT.EXE").out, "caf\xC3\xA9\r\n");
}

TEST_F(ExecutableCommands, NotesAHeaderThatStopsTypeBeforeTheBanner) {
    // 110 text bytes make a file of 5914 bytes: 282 (11Ah) in the last page.
    file("doc.txt", std::string(108, 'x') + "\n");
    Output o = folivex("make doc.txt -o OUT.EXE");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err,
              "folivex: note: the header of OUT.EXE holds a 1Ah byte, so DOS's TYPE stops before "
              "the banner\n");
    std::string exe = read_file(folder / "OUT.EXE");
    ASSERT_EQ(exe.size(), 5914u);
    // Bytes 2 and 3 of an MZ header give the bytes used in the last 512-byte page, low byte first.
    // 5914 is 11 * 512 + 282, so 11Ah puts 1Ah at byte 2 and 01h after it.
    EXPECT_EQ(exe.find('\x1A'), 2u);
    EXPECT_EQ(folivex("extract OUT.EXE").out, std::string(108, 'x') + "\r\n");
}

TEST_F(ExecutableCommands, TakesInvalidUtf8AsCodePage437) {
    file("cp437.txt", "caf\x82 \xC4\xC4\xC4\n");
    // The encoding chosen is said on stderr, unless --cp437 chose it.
    Output made = folivex("make cp437.txt -o OUT.EXE");
    EXPECT_EQ(made.status, 0);
    // Byte 82h cannot start a UTF-8 character, and it follows the three letters of "caf", hence
    // column 4.
    EXPECT_EQ(made.err, "folivex: cp437.txt is not UTF-8 (line 1, column 4): it is taken as code page 437; "
                        "--encoding names its encoding, such as --encoding latin1\n");
    // The same bytes again, but the helper requires an empty stderr, so this also checks that
    // naming the encoding silences the note.
    make("cp437.txt --cp437");
    EXPECT_EQ(folivex("extract OUT.EXE").out, "caf\x82 \xC4\xC4\xC4\r\n");
    EXPECT_EQ(folivex("extract OUT.EXE --utf8").out, "caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\n");
}

TEST_F(ExecutableCommands, RefusesBadInputWithOneLineAndWritesNothing) {
    std::string hints = make("", "HINTS.EXE");
    // Text and line table share FFF0h - 1768h = 59528 bytes. The 4 are the two table entries of a
    // one-line text and the 2 its CR LF, which leaves 59522 characters.
    std::string fits(0xFFF0 - 0x1768 - 4 - 2, 'x');  // one line, the largest package
    file("largest.txt", fits + "\n");
    file("over.txt", fits + "x\n");
    file("empty.txt", "");
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
    file("garbage.bin", garbage);
    file("euro.txt", "one\ntwo \xE2\x82\xAC\n");
    file("doc.txt", "hello\n");
    file("long_notice.txt", std::string(300, 'n') + "\n");
    file("cut.exe", hints.substr(0, 10000));
    std::string damaged = hints;
    damaged[0x47F6 + 2 * 5] += 1;  // LineTable entry 5
    file("damaged.exe", damaged);
    // A small DOS program of another kind: a 32-byte header, one relocation.
    std::string other = hints.substr(0, 1000);
    // In an MZ header the word at 06h is the relocation count and the word at 08h the header size
    // in 16-byte paragraphs, so 2 means 32 bytes. This file is also shorter than its header says,
    // but the expected error is about the kind of program, so that check has to come before the
    // length check.
    other[0x06] = 1;
    other[0x08] = 2;
    file("other.exe", other);
    // The largest text has to be accepted, or the refusal of over.txt would not show where the
    // limit lies.
    ASSERT_EQ(folivex("make largest.txt -o LARGEST.EXE").status, 0);

    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"make empty.txt -o X.EXE", "empty.txt: the text is empty"},
        {"make garbage.bin -o X.EXE", "garbage.bin: not a text: line 1 holds a zero byte"},
        {"make over.txt -o X.EXE",
         "over.txt is too large: 59524 bytes in 1 line, where at most 59523 bytes fit with that many lines; a "
         "document holds 59526 bytes: every line's characters, and 4 more for each line (its CR LF and its place "
         "in the line table)"},
        {"make doc.txt -o X.EXE --title " + std::string(81, 't'),
         "the title has 81 characters; at most 80 fit"},
        {"make euro.txt -o X.EXE",
         "euro.txt: line 2, column 5: '\xE2\x82\xAC' (U+20AC) has no glyph in code "
                            "page 437 (--replace puts the nearest one in its place)"},
        {"make doc.txt -o X.EXE --notice long_notice.txt",
         "the notice takes 302 bytes with its line ends; the banner's 389 bytes leave room for "
         "258"},
        {"make doc.txt -o missing/X.EXE",
         "cannot write missing/X.EXE: the folder missing does not exist"},
        {"make HINTS.EXE -o X.EXE",
         "HINTS.EXE is a document executable already; folivex extract gives its text"},
        {"make doc.txt", "make needs -o OUT.EXE, the executable to write"},
        {"extract cut.exe -o X.TXT", "cut.exe: damaged: the header gives a file of 18982 bytes, but it has 10000"},
        {"info damaged.exe", "damaged.exe: damaged: line table entry 5 is not the start of line 5"},
        {"play damaged.exe", "damaged.exe: damaged: line table entry 5 is not the start of line 5"},
        {"extract other.exe",
         "other.exe: not a document executable: its number of relocation entries is 0001h, not "
         "0000h"},
        {"info empty.txt", "empty.txt: not a document executable: it does not begin with MZ"},
        {"extract doc.txt", "doc.txt: not a document executable: it does not begin with MZ"},
    };
    // Taken after the last input and LARGEST.EXE are written, so a file left behind by a refused
    // command shows as a difference.
    auto before = listing();
    for (const auto& c : cases) {
        Output o = folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, "folivex: " + c.error + "\n") << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
    // No output file, finished or half-written, and no temporary file.
    EXPECT_EQ(listing(), before);
}

TEST_F(ExecutableCommands, AFailedMakeLeavesAnEarlierOutputAsItWas) {
    file("OUT.EXE", "an earlier file");
    file("euro.txt", "\xE2\x82\xAC\n");
    // The euro sign has no glyph in code page 437 and --replace is not given, so this make fails
    // while the old file is in place.
    EXPECT_EQ(folivex("make euro.txt -o OUT.EXE").status, 2);
    EXPECT_EQ(read_file(folder / "OUT.EXE"), "an earlier file");
    // A make that works replaces it whole.
    file("doc.txt", "hello\n");
    EXPECT_EQ(make("doc.txt").size(), 5811u);
    // The names stand in byte order, capitals first; a leftover temporary file would make the list
    // longer.
    EXPECT_EQ(listing(), (std::vector<std::string>{"OUT.EXE", "doc.txt", "euro.txt"}));
}

}  // namespace
}  // namespace folivex
