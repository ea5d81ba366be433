/*
 * Checks which video modes the viewer takes, that the BIOS path and the direct path into video
 * memory draw the same cells, how a direct store is timed against the retrace, and what the status
 * and title rows hold. Some tests run a key script through play and read the finished screen;
 * others build a Viewer on a VirtualPc and call single routines. The latter call check_video_mode
 * before they draw, since it sets the video segment and the status port.
 */
#include <gtest/gtest.h>

#include "viewer/frame/command_loop.hpp"
#include "play.hpp"
#include "viewer/screen/frame_rows.hpp"
#include "viewer/screen/screen_output.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::play;
using testing::repeated;

TEST(VideoMode, ChoosesTheVideoMemoryOrRefuses) {
    struct Case {
        std::uint8_t mode;
        bool accepted;
        std::uint16_t segment, port;
    } cases[] = {
        {7, true, 0xB000, 0x3BA}, {2, true, 0xB800, 0x3DA}, {3, true, 0xB800, 0x3DA},
        {0, false, 0, 0},         {1, false, 0, 0},         {4, false, 0, 0},
        {6, false, 0, 0},         {8, false, 0, 0},         {0x13, false, 0, 0},
    };
    auto package = doc("text\n");
    for (auto c : cases) {
        VirtualPc pc({}, c.mode);
        Viewer v(pc, package);
        EXPECT_EQ(check_video_mode(v), c.accepted) << int(c.mode);
        if (c.accepted) {
            EXPECT_EQ(v.video.video_segment, c.segment);
            EXPECT_EQ(v.video.crt_status_port, c.port);
            EXPECT_EQ(pc.return_code(), std::nullopt);
        } else {
            // A refused mode ends the program with code 0, while an accepted one leaves no return
            // code set.
            EXPECT_EQ(pc.return_code(), 0);
        }
    }
}

TEST(VideoMode, TheRefusalIsPrintedThroughDosAndNothingIsDrawn) {
    auto s = play(doc("text\n"), "PgDn", 1);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.row(0), "Wrong video mode, cannot display text");  // the bell makes no cell
    EXPECT_EQ(s.run.pc->bells(), 1);
    EXPECT_EQ(s.cursor(), (CursorPosition{1, 0}));
    for (int r = 1; r < 25; ++r) EXPECT_EQ(s.row(r), "");
    EXPECT_EQ(s.attributes(0), repeated("07", 80));  // the screen keeps its own colours
}

TEST(CellOutput, BothPathsDrawTheSameCells) {
    auto package = doc("~1Ecolour ~9Fblink\nplain ~~ tilde\n");
    auto bios = play(package, "Right Left");
    auto direct = play(package, "\"S\" Right Left");
    // S and s each flip the path, so this run is back on the first one. Right and Left come after
    // the flips to force redraws, as a flip alone draws nothing.
    auto bios_again = play(package, "\"Ss\" Right Left");
    EXPECT_EQ(bios.run.pc->video_memory(), direct.run.pc->video_memory());
    EXPECT_EQ(bios.run.pc->video_memory(), bios_again.run.pc->video_memory());
    // Row 0 is the title, so the first text line is row 1; the word colour and its space fill
    // columns 0 to 6, and column 7 is the first cell under ~9F.
    EXPECT_EQ(direct.attribute(1, 7), 0x9F);  // bit 7 is written as it is
    EXPECT_EQ(direct.state().direct_video, 1);
    EXPECT_EQ(bios_again.state().direct_video, 0);
    // Where the visible cursor rests after a full redraw.
    EXPECT_EQ(bios.cursor(), (CursorPosition{24, 79}));
    EXPECT_EQ(direct.cursor(), (CursorPosition{23, 0}));
}

TEST(CellOutput, FlippingThePathDrawsNothing) {
    auto package = doc("text\n");
    auto s = play(package, "\"S\"");
    EXPECT_EQ(s.state().direct_video, 1);
    EXPECT_EQ(s.cursor(), (CursorPosition{24, 79}));  // nothing moved it since the redraw
    EXPECT_TRUE(s.waiting());
}

// A PC that logs the direct path: the status reads, interrupts and stores.
class DirectPathLog : public VirtualPc {
public:
    std::string log;
    std::string pattern = "110001";  // what successive status reads give
    std::size_t next = 0;
    std::uint8_t read_port(std::uint16_t port) override {
        EXPECT_EQ(port, 0x3DA);
        char bit = pattern[next++ % pattern.size()];
        log += bit;
        // Bit 3 is set in both answers, so a wait that tested it instead of bit 0 would see no
        // change.
        return bit == '1' ? 0x09 : 0x08;  // only bit 0 counts
    }
    void disable_interrupts() override { log += 'c'; }
    void enable_interrupts() override { log += 's'; }
    void store_video_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) override {
        log += 'W';
        VirtualPc::store_video_word(segment, offset, cell);
    }
};

TEST(CellOutput, TheDirectStoreWaitsForTheStartOfARetrace) {
    DirectPathLog pc;
    auto package = doc("x\n");
    Viewer v(pc, package);
    ASSERT_TRUE(check_video_mode(v));
    v.view.direct_video = 1;
    screen_set_position(v, 24, 79);
    screen_put_cell(v, 'Z', 0xC4);
    screen_put_cell(v, 'Y', 0x07);
    // A retrace under way is let pass, then interrupts go off until the store
    // that follows the next rise of bit 0.
    EXPECT_EQ(pc.log, "110c001Ws110c001Ws");
    // (24 * 80 + 79) * 2 = 3998: both calls wrote the bottom right cell, which is why Y stands
    // where Z was.
    EXPECT_EQ(pc.video_memory()[3998], 'Y');
    EXPECT_EQ(pc.video_memory()[3999], 0x07);
    EXPECT_EQ(v.video.video_offset, 3998);  // the place is not moved on
    EXPECT_EQ(pc.cursor(), (CursorPosition{0, 0}));  // nor the visible cursor
}

TEST(StatusLine, StartsWithTheHelpTextAndRowAndColumnOne) {
    auto s = play(doc("text\n"), "");
    EXPECT_EQ(s.cells(24),
              "Esc=Quit,T=Write,F=Find,C=Cont,Keys=\x18,\x19,\x1a,\x1b,PgUp,PgDn,Home,End,"
              "Row=0001,Col=001 ");
    EXPECT_EQ(s.attributes(24), repeated("70", 80));
}

TEST(StatusLine, DigitsWrapAtTheirWidth) {
    struct Case {
        std::int16_t top_line, column_offset;
        const char* fields;
    } cases[] = {
        {0, 0, "Row=0001,Col=001"},      {0, 20, "Row=0001,Col=021"},
        {0, 1000, "Row=0001,Col=001"},   {0, 1020, "Row=0001,Col=021"},
        {9998, 0, "Row=9999,Col=001"},   {9999, 0, "Row=0000,Col=001"},
        {256, 7, "Row=0257,Col=008"},    {-1, -1, "Row=0000,Col=000"},
    };
    auto package = doc("x\n");
    for (auto c : cases) {
        VirtualPc pc;
        Viewer v(pc, package);
        check_video_mode(v);
        v.view.top_line = c.top_line;
        v.view.column_offset = c.column_offset;
        update_status_line(v);
        std::string row;
        // Columns 63 to 78 hold the two fields; column 79 is the blank that ends the line.
        for (int col = 63; col < 79; ++col) row += static_cast<char>(pc.character_at(24, col));
        EXPECT_EQ(row, c.fields) << c.top_line << ' ' << c.column_offset;
    }
}

TEST(TitleLine, ShowsEightyBytesWithZeroBytesBlank) {
    auto package = doc("x\n", "Centred");
    package.title_line[80] = 'X';  // never shown
    auto s = play(package, "");
    // (80 - 7) / 2 rounds down to 36 blanks before the seven letters. row gives the zero bytes as
    // spaces, while cells keeps them as they are in memory.
    EXPECT_EQ(s.row(0), std::string(36, ' ') + "Centred");
    EXPECT_EQ(s.cells(0)[0], '\0');
    EXPECT_EQ(s.attributes(0), repeated("70", 80));
    EXPECT_EQ(s.cells(0).find('X'), std::string::npos);
}

}  // namespace
}  // namespace folivex
