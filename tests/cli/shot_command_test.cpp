/*
 * Runs the built command's `shot` through the shell, mostly inside a fresh scratch folder, and
 * judges it by its exit status, its two output streams and the files it leaves. The pictures are
 * decoded before they are compared, so the tests hold pixels, sizes and delays fixed, not the
 * compressed bytes. Two tests check against another source: `play`, given the same keys, for the
 * screen's cells, and the pictures kept under docs/ for the README's commands. ASSERT stands where
 * later lines need the result, since it ends the whole test, loop included.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli/run_folivex.hpp"
#include "base/code_page_437.hpp"
#include "picture/picture_decode.hpp"
#include "scratch_folder.hpp"

namespace {

using folivex::testing::decode_gif;
using folivex::testing::decode_png;
using folivex::testing::file_bytes;
using folivex::testing::run_folivex;
using folivex::testing::ScratchFolder;
using Output = folivex::testing::CommandOutput;

// A final newline adds no empty line at the end, so "a\nb\n" gives two entries.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

// Exit status 2 marks a refusal here, and the error text is compared whole, newline included.
// Scales 0 and 17 lie just outside the range 1 to 16.
TEST(ShotCommand, RefusesBadInputWithOneLineAndWritesNothing) {
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"shot", "folivex: shot needs -o and the picture's file name\n"},
        {"shot -o x.jpg",
         "folivex: cannot tell the picture format of x.jpg: name it .png, .gif, .ans or .bin, or give "
         "--format\n"},
        {"shot -o x.png --format jpg", "folivex: --format needs png, gif, ans or bin\n"},
        {"shot -o x.png --blink maybe", "folivex: --blink needs on or off\n"},
        {"shot -o x.png --scale 0", "folivex: --scale needs a whole number from 1 to 16\n"},
        {"shot -o x.png --scale 17", "folivex: --scale needs a whole number from 1 to 16\n"},
        {"shot -o x.png --utf8", "folivex: --utf8 is for ANSI pictures (.ans)\n"},
        {"shot -o x.bin --scale 2", "folivex: --scale is for PNG and GIF pictures\n"},
        {"shot -o x.png --keys 'PgDn Sideways'", "folivex: key script: unknown key \"Sideways\"\n"},
        {"shot -o x.png --mode x", "folivex: --mode needs a mode number from 0 to 255\n"},
        {"shot -o x.png --frobnicate", "folivex: unknown option --frobnicate (folivex shot --help gives the options)\n"},
        {"shot -o x.png -o y.png", "folivex: --output is given more than once (folivex shot --help gives the options)\n"},
        {"shot --engine 8086 -o x.png", "folivex: unknown option --engine (folivex shot --help gives the options)\n"},
        {"shot /nonexistent/doc.txt -o x.png", "folivex: cannot open /nonexistent/doc.txt: No such file or directory\n"},
    };
    // The cases share one folder, so the single check after the loop catches a file left by any of
    // them.
    ScratchFolder folder;
    for (const auto& c : cases) {
        Output o = run_folivex(c.arguments, folder.path.string());
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    Output o = run_folivex("shot -o /nonexistent/x.png");
    EXPECT_EQ(o.status, 2);
    // rfind with position 0 matches only at the very start; what follows the path is left open.
    EXPECT_EQ(o.err.rfind("folivex: cannot write /nonexistent/x.png", 0), 0u) << o.err;
}

// The name chooses the format in upper case too (B.PNG); "d" has no extension, so only --format
// can choose there.
TEST(ShotCommand, WritesTheFormatThatTheNameOrFormatAsks) {
    ScratchFolder folder;
    folder.write("doc.txt", {'h', 'i', '\n'});
    struct Case {
        std::string arguments;
        std::string file;
        int width;  // of a picture; 0 for the text formats
    } cases[] = {
        {"-o a.png", "a.png", 720},
        {"-o B.PNG --8dot", "B.PNG", 640},
        {"-o c.png --scale 2 --blink off --no-cursor", "c.png", 1440},
        {"--format gif -o d", "d", 720},
        {"doc.txt --title 'A title' -o e.ans", "e.ans", 0},
        {"-o f.bin", "f.bin", 0},
    };
    for (const auto& c : cases) {
        Output o = run_folivex("shot " + c.arguments, folder.path.string());
        ASSERT_EQ(o.status, 0) << c.arguments << ": " << o.err;
        EXPECT_EQ(o.out + o.err, "");
        auto bytes = file_bytes(folder.file(c.file));
        if (c.file == "d") {
            EXPECT_EQ(decode_gif(bytes).width, c.width);
        } else if (c.width) {
            auto image = decode_png(bytes);
            EXPECT_EQ(image.width, c.width) << c.arguments;
            // The division is done first and gives the scale: 1440 / 720 * 400 = 800 rows, and 640
            // / 640 * 400 = 400 for the 8-dot picture.
            EXPECT_EQ(image.height, c.width / (c.width == 640 ? 640 : 720) * 400) << c.arguments;
        } else if (c.file == "e.ans") {
            // The record is the last 128 bytes; a shorter file would put end() - 128 before its
            // beginning.
            ASSERT_GT(bytes.size(), 128u);
            std::string sauce(bytes.end() - 128, bytes.end());
            // The title field starts at offset 7, after the 5 letters of SAUCE and the 2 digits of
            // its version; "A title" is 7 characters more.
            EXPECT_EQ(sauce.substr(0, 7 + 7), "SAUCE00A title");
        } else {
            // 80 columns x 25 rows x 2 bytes a cell = 4000.
            EXPECT_EQ(bytes.size(), 4000u + 1 + 128) << "the screen, the end-of-file byte, the record";
        }
    }
}

// A mismatch is only a note on stderr: the status stays 0 and the file is written. The note gives
// the extension in lower case, and a name without one brings no note.
TEST(ShotCommand, NotesANameThatSaysAnotherFormatAndWritesItAsAsked) {
    ScratchFolder folder;
    struct Case {
        std::string arguments, file, note;
    } cases[] = {
        {"shot --format gif -o x.png", "x.png", "folivex: x.png: the name says .png, but the file is an animated GIF\n"},
        {"shot --format bin -o x.TXT", "x.TXT", "folivex: x.TXT: the name says .txt, but the file is a BIN picture\n"},
        {"shot --format png -o y.PNG", "y.PNG", ""},
        {"html -o page.txt", "page.txt", "folivex: page.txt: the name says .txt, but the file is a web page\n"},
        {"html -o page.htm", "page.htm", ""},
        {"html -o page", "page", ""},
    };
    for (const auto& c : cases) {
        Output o = run_folivex(c.arguments, folder.path.string());
        EXPECT_EQ(o.status, 0) << c.arguments;
        EXPECT_EQ(o.err, c.note) << c.arguments;
        EXPECT_TRUE(folder.has(c.file)) << c.arguments;
    }
    // Decoding x.png as a GIF shows that --format decided the contents, not the name.
    EXPECT_EQ(decode_gif(file_bytes(folder.file("x.png"))).width, 720);
}

TEST(ShotCommand, BinHoldsTheScreenThatPlayPrints) {
    ScratchFolder folder;
    Output shot = run_folivex("shot --keys 'PgDn Down' -o s.bin", folder.path.string());
    ASSERT_EQ(shot.status, 0) << shot.err;
    Output play = run_folivex("play --keys 'PgDn Down' --attributes");
    ASSERT_EQ(play.status, 0) << play.err;
    auto bin = file_bytes(folder.file("s.bin"));
    ASSERT_EQ(bin.size(), 4129u);
    auto l = lines(play.out);
    // play prints 25 rows of glyphs, then 25 rows of attributes at two hex digits a cell.
    ASSERT_GE(l.size(), 50u);
    static const char* hex = "0123456789ABCDEF";
    for (int r = 0; r < 25; ++r) {
        std::string glyphs, attributes;
        for (int c = 0; c < 80; ++c) {
            // The character comes first in each pair, its attribute second: row 1, column 2 is
            // cell 82, at bytes 164 and 165.
            glyphs += folivex::glyph_utf8(bin[(r * 80 + c) * 2]);
            std::uint8_t a = bin[(r * 80 + c) * 2 + 1];
            // High half first, as play prints it: 0x1F becomes "1F".
            attributes += hex[a >> 4];
            attributes += hex[a & 15];
        }
        EXPECT_EQ(glyphs, l[r]) << r;
        EXPECT_EQ(attributes, l[25 + r]) << r;
    }
}

TEST(ShotCommand, GifStartsWithThePngOfAnEmptyScript) {
    ScratchFolder folder;
    ASSERT_EQ(run_folivex("shot -o empty.png", folder.path.string()).status, 0);
    Output o = run_folivex("shot --keys 'wait:1 PgDn wait:9 Down' -o run.gif", folder.path.string());
    ASSERT_EQ(o.status, 0) << o.err;
    auto gif = decode_gif(file_bytes(folder.file("run.gif")));
    // The opening screen and one frame for each of the two keys; the waits add none.
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].picture, decode_png(file_bytes(folder.file("empty.png"))));
    // GIF delays count hundredths of a second. The delay is the gap between the rounded times, 55
    // - 5 = 50; 9 ticks at 18.2 a second would alone round to 49.
    EXPECT_EQ(gif.frames[1].delay, 50);  // 9 ticks, from 0.05 s to 0.55 s
}

TEST(ShotCommand, ModeSevenPicturesAreGreys) {
    ScratchFolder folder;
    ASSERT_EQ(run_folivex("shot --mode 7 -o m.png", folder.path.string()).status, 0);
    auto image = decode_png(file_bytes(folder.file("m.png")));
    std::set<std::uint32_t> colours(image.pixels.begin(), image.pixels.end());
    // The sets must be equal, so a missing grey fails as well as an extra colour.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, 0xAAAAAA, 0xFFFFFF}));
}

// The README shows pictures made by `folivex shot`, each command beside its
// picture. They are made again here: the commands still run, and the
// pictures in the tree are the ones they make.
TEST(ShotCommand, TheReadmePicturesAreWhatTheirCommandsMake) {
    // If the README cannot be opened the loop never runs, and the count at the end fails the test.
    std::ifstream readme(std::string(FOLIVEX_SOURCE_DIR) + "/README.md");
    ScratchFolder folder;
    int made = 0;
    for (std::string line; std::getline(readme, line);) {
        const std::string command = "    folivex shot ";
        std::size_t out = line.find(" -o docs/");
        if (line.rfind(command, 0) != 0 || out == std::string::npos) continue;
        // " -o docs/" is 9 characters long, so the name starts at out + 9 and runs to the next
        // space. With no space after it, find gives npos, the length comes out huge and substr
        // stops at the end of the line.
        std::string name = line.substr(out + 9, line.find(' ', out + 4) - out - 9);
        // Skips the 4 spaces and "folivex ", 12 characters in all, and keeps the options on both
        // sides of -o. Only the output path changes, so the tree's own picture is not overwritten.
        std::string arguments = line.substr(4 + 8, out - 12) + " -o '" + folder.file(name) + "'" +
                                line.substr(out + 9 + name.size());
        // Run from the source folder, so that relative paths in a README command resolve there.
        Output o = run_folivex(arguments, FOLIVEX_SOURCE_DIR);
        ASSERT_EQ(o.status, 0) << line << ": " << o.err;
        auto made_bytes = file_bytes(folder.file(name));
        auto kept = file_bytes(std::string(FOLIVEX_SOURCE_DIR) + "/docs/" + name);
        ASSERT_FALSE(kept.empty()) << "docs/" << name << " is missing";
        if (name.ends_with(".gif")) {
            auto a = decode_gif(made_bytes), b = decode_gif(kept);
            // Equal counts keep the index below within both lists.
            ASSERT_EQ(a.frames.size(), b.frames.size()) << name;
            for (std::size_t i = 0; i < a.frames.size(); ++i) {
                EXPECT_EQ(a.frames[i].picture, b.frames[i].picture) << name << " frame " << i;
                EXPECT_EQ(a.frames[i].delay, b.frames[i].delay) << name << " frame " << i;
            }
        } else {
            EXPECT_EQ(decode_png(made_bytes), decode_png(kept)) << name << ": make it again with " << line;
        }
        ++made;
    }
    // Guards against a change of the README's layout that would leave no line matching and the
    // loop with nothing to compare.
    EXPECT_GE(made, 3);
}

}  // namespace
