/*
 * Checks the ANSI and BIN forms of a text screen in two ways. The first writes them to a scratch
 * folder, has the ansilove program draw them, and holds its picture cell by cell against the one
 * render_screen makes of the same screen. The second compares the bytes themselves: the SAUCE
 * record at the end, the video memory in a BIN, the escape sequences, and the UTF-8 form for a
 * terminal. All but the test of row ends share one made-up screen that runs through the characters
 * and attributes. The comparison with ansilove needs that program installed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/code_page_437.hpp"
#include "picture/ansi_writer.hpp"
#include "picture/cell_look.hpp"
#include "picture/cell_renderer.hpp"
#include "picture/png_writer.hpp"
#include "picture/picture_decode.hpp"
#include "scratch_folder.hpp"

namespace folivex::picture {
namespace {

using folivex::testing::decode_png;
using folivex::testing::RgbImage;
using folivex::testing::ScratchFolder;

TextScreen every_character_and_attribute() {
    TextScreen s;
    for (int i = 0; i < screen_rows * screen_columns; ++i) {
        s.video[i * 2] = static_cast<std::uint8_t>(i);
        // 101 is odd, so 256 cells in a row take each attribute once, just as they take each
        // character once. Both repeat together: character 3 always has attribute 2Fh (303 - 256 =
        // 47).
        s.video[i * 2 + 1] = static_cast<std::uint8_t>(i * 101);
    }
    s.cursor.shown = false;
    return s;
}

// Draws a file with ansilove through the shell and reads the picture back. A failed run is
// recorded but does not stop the test, and when no bytes can be read an empty image is returned,
// so the PNG decoder is not called on nothing.
RgbImage ansilove(const ScratchFolder& scratch, const std::string& file, const std::string& options) {
    std::string out = (scratch.path / "ansilove.png").string();
    std::string command = "ansilove -q " + options + " -o '" + out + "' '" + file + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "ansilove is missing or failed: ./setup installs it";
    auto bytes = folivex::testing::file_bytes(out);
    return bytes.empty() ? RgbImage{} : decode_png(bytes);
}

// Compares ansilove's picture with ours cell by cell: every pixel in the
// cell's two colours, and about as many in the foreground. Its font is
// another drawing of the same glyphs: on the screen below the counts of the
// two part by up to half of ours (thin glyphs such as '\' and the infinity
// sign), blanks are blank in both.
void expect_same_cells(const TextScreen& s, const RgbImage& theirs, const RgbImage& ours, bool blink,
                       bool skip_format_controls) {
    // An ASSERT leaves only this function, not the test that called it. The sizes must agree
    // before the loops read both pictures at the same places.
    ASSERT_EQ(theirs.width, ours.width);
    ASSERT_EQ(theirs.height, ours.height);
    int compared = 0;
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            std::uint8_t ch = s.character(r, c);
            // In an ANS stream these bytes are orders to the reader (tab, line ends, end of file,
            // escape), not glyphs, so their cells cannot be compared there.
            if (skip_format_controls && (ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x1A || ch == 0x1B))
                continue;
            CellLook look = look_of(s.attribute(r, c), 3, blink);
            std::uint32_t fg = vga_palette[look.foreground], bg = vga_palette[look.background];
            int ours_lit = 0, theirs_lit = 0, strangers = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 9; ++x) {
                    std::uint32_t p = theirs.at(c * 9 + x, r * 16 + y);
                    // Each comparison adds 0 or 1. A pixel in neither of the cell's colours shows
                    // a wrong attribute even where the two fonts differ in shape.
                    strangers += p != fg && p != bg;
                    theirs_lit += p == fg;
                    ours_lit += ours.at(c * 9 + x, r * 16 + y) == fg;
                }
            EXPECT_EQ(strangers, 0) << "cell " << r << "," << c << ": colours other than its own";
            // With equal colours, as in attribute 11h, all 144 pixels count as lit in both
            // pictures and the counts tell nothing; the check for strange colours above still
            // holds for such a cell.
            if (fg == bg) continue;
            ++compared;
            // If ours lights 30 pixels, theirs may light 11 to 49 (4 + 15 either way). The 4 gives
            // cells with few or no lit pixels some room.
            EXPECT_NEAR(theirs_lit, ours_lit, 4 + ours_lit / 2)
                << "cell " << r << "," << c << " character " << int{ch};
        }
    // Guards against a pass that skipped nearly everything. Without blinking, equal colours take
    // at most 128 of the 2000 cells and the five control characters 40, which leaves at least
    // 1832.
    EXPECT_GT(compared, 1800);
}

TEST(AnsiPicture, AnsiloveDrawsOurAnsAndBinFilesAsWeDo) {
    ScratchFolder scratch;
    TextScreen s = every_character_and_attribute();
    for (bool blink : {true, false}) {
        AnsiOptions a;
        a.blink = blink;
        a.title = "Every cell";
        a.date = "19880401";
        PictureOptions o;
        o.blink = blink;
        // The files are compared by their cells alone, so the cursor must not be drawn into our
        // picture.
        o.cursor = false;
        RgbImage ours = decode_png(png_bytes(render_screen(s, o)));
        std::string ans = scratch.write("every.ans", ansi_bytes(s, a));
        // -S: the width, the ninth column and the iCE colours from the record.
        expect_same_cells(s, ansilove(scratch, ans, "-S"), ours, blink, true);
        // The BIN is drawn with -i, which asks for iCE colours, so only the screen without
        // blinking can match it.
        if (blink) continue;
        // ansilove takes neither the width nor the font's from a BIN's record.
        std::string bin = scratch.write("every.bin", bin_bytes(s, a));
        // Nothing is skipped for a BIN: each cell is a character and an attribute byte, so even
        // 1Bh is drawn as a glyph.
        expect_same_cells(s, ansilove(scratch, bin, "-c 80 -b 9 -i"), ours, blink, false);
    }
}

// Reads up to four bytes from the highest down, so 50h 00h gives 80. The caller sees to it that
// they lie inside the vector.
std::uint32_t little_endian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

TEST(AnsiPicture, EndsWithASauceRecordAsArtViewersReadIt) {
    // The rows differ in one setting each from the first: no blinking adds bit 0, and eight-dot
    // characters turn 04h into 02h. The last title is also cut from 40 characters to the 35 its
    // field holds.
    struct Case {
        bool blink, nine_dot;
        std::string title, kept;
        std::uint8_t flags;
    } cases[] = {
        {true, true, "Hint Sheet", "Hint Sheet", 0x04},
        {false, true, "Hint Sheet", "Hint Sheet", 0x05},  // iCE colours: bit 7 brightens
        {true, false, std::string(40, 'T'), std::string(35, 'T'), 0x02},
    };
    for (const Case& k : cases) {
        AnsiOptions a;
        a.blink = k.blink;
        a.nine_dot = k.nine_dot;
        a.title = k.title;
        a.date = "19880401";
        auto bytes = ansi_bytes(every_character_and_attribute(), a);
        // Checked first because the lines below count back from the end and read the byte before
        // the record.
        ASSERT_GT(bytes.size(), sauce::size + 1);
        std::size_t at = bytes.size() - sauce::size;
        std::vector<std::uint8_t> r(bytes.begin() + static_cast<long>(at), bytes.end());
        EXPECT_EQ(bytes[at - 1], 0x1A) << "the end-of-file byte before the record";
        EXPECT_EQ(std::string(r.begin(), r.begin() + 7), "SAUCE00");
        std::string title(r.begin() + sauce::title, r.begin() + sauce::title + sauce::title_size);
        // The title is padded with spaces, not zeros: "Hint Sheet" has 10 letters, so 25 spaces
        // follow.
        EXPECT_EQ(title, k.kept + std::string(35 - k.kept.size(), ' '));
        EXPECT_EQ(std::string(r.begin() + sauce::date, r.begin() + sauce::date + 8), "19880401");
        // The size counts the picture's bytes alone, without the end-of-file byte or the record.
        EXPECT_EQ(little_endian(r, sauce::file_size, 4), at - 1);
        EXPECT_EQ(r[sauce::data_type], 1);
        EXPECT_EQ(r[sauce::file_type], 1);
        EXPECT_EQ(little_endian(r, sauce::width, 2), 80u);
        EXPECT_EQ(little_endian(r, sauce::height, 2), 25u);
        EXPECT_EQ(r[sauce::flags], k.flags);
        // Read as a C string, so a zero byte must follow the name in the record.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[sauce::font])), "IBM VGA");
    }
}

TEST(AnsiPicture, BinIsTheVideoMemoryWithARecordOfItsWidth) {
    for (bool blink : {true, false}) {
        AnsiOptions a;
        a.blink = blink;
        a.title = "Every cell";
        a.date = "19880401";
        TextScreen s = every_character_and_attribute();
        auto bytes = bin_bytes(s, a);
        // 80 by 25 cells of two bytes, the end-of-file byte, then the record.
        ASSERT_EQ(bytes.size(), 4000u + 1 + sauce::size);
        EXPECT_TRUE(std::equal(s.video.begin(), s.video.end(), bytes.begin()));
        EXPECT_EQ(bytes[4000], 0x1A);
        std::vector<std::uint8_t> r(bytes.begin() + 4001, bytes.end());
        EXPECT_EQ(std::string(r.begin(), r.begin() + 17), "SAUCE00Every cell");
        EXPECT_EQ(little_endian(r, sauce::file_size, 4), 4000u);
        EXPECT_EQ(r[sauce::data_type], sauce::binary_text);
        EXPECT_EQ(r[sauce::file_type], 40) << "the width in pairs of characters";
        EXPECT_EQ(little_endian(r, sauce::width, 4), 0u) << "the type fields stay 0 for BIN";
        EXPECT_EQ(r[sauce::flags], blink ? 0x04 : 0x05);
    }
}

TEST(AnsiPicture, RowsEndEarlyOnlyInBlackBlanks) {
    TextScreen s;
    // Grey blanks on black are the ones a row may drop at its end; the lines below put in what
    // must be kept.
    for (int i = 0; i < 2000; ++i) s.video[i * 2] = ' ', s.video[i * 2 + 1] = 0x07;
    for (int c = 0; c < 80; ++c) s.video[c * 2] = 'x', s.video[c * 2 + 1] = 0x1F;  // a full row
    s.video[160] = 'h', s.video[162] = 'i';                                        // "hi" and blanks
    // Its background shows, so row 2 must go out in full, with the 79 black blanks before it.
    s.video[(2 * 80 + 79) * 2 + 1] = 0x10;  // a blue blank at the end of row 2
    s.video[(3 * 80) * 2] = 0x1B;            // an escape character
    auto bytes = ansi_bytes(s, {});
    std::string text(bytes.begin(), bytes.end());
    // The first 1Ah is the one before the record, since this screen holds no such character.
    text = text.substr(0, text.find('\x1a'));
    // Bright white on blue is bold on the default grey's blue; the full row
    // runs on without a line end, the escape character goes out as a space.
    std::string want = "\x1b[0m\x1b[1;44m" + std::string(80, 'x') + "\x1b[0mhi\r\n" +
                       std::string(79, ' ') + "\x1b[30;44m \x1b[37;40m \r\n";
    // Rows 4 to 23 are empty and send only a line end. Row 24, the last, sends none, and the
    // closing reset follows at once.
    for (int r = 4; r < 24; ++r) want += "\r\n";
    EXPECT_EQ(text, want + "\x1b[0m");
}

TEST(AnsiPicture, TheTerminalFormShowsTheScreenToCat) {
    TextScreen s = every_character_and_attribute();
    AnsiOptions a;
    // Setting glyphs chooses the terminal form: each character goes out as UTF-8 instead of its
    // code page 437 byte.
    a.glyphs = [](std::string& out, std::uint8_t c) { folivex::append_utf8(out, folivex::code_page_437[c]); };
    auto bytes = ansi_bytes(s, a);
    std::string text(bytes.begin(), bytes.end());
    // The screen does hold character 1Ah, but as its glyph in UTF-8, so a raw 1Ah could only come
    // with a record.
    EXPECT_EQ(text.find('\x1a'), std::string::npos) << "no record";
    EXPECT_NE(text.find("\x1b[5;97;"), std::string::npos) << "blinking white, as SGR 97";
    // Without the SGR sequences: the rows of glyphs, one a line.
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            // Moves to the closing m, and the loop's own step passes it. This relies on every
            // sequence ending in m.
            i = text.find('m', i);
            continue;
        }
        plain += text[i];
    }
    std::string want;
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) want += folivex::glyph_utf8(s.character(r, c));
        want += '\n';
    }
    // Equality also shows that each row keeps its blanks to column 80 and ends in a bare line
    // feed, unlike the rows of an ANS file.
    EXPECT_EQ(plain, want);
}

}  // namespace
}  // namespace folivex::picture
