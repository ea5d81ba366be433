/*
 * Drives the virtual PC through its C++ calls, with no program on a CPU, and reads the results
 * back from its screen, cursor, clock and counters. The video tests fill the screen with known
 * letters and look at where they end up. The keyboard tests feed a parsed key script and follow
 * the clock, which moves on as the PC is polled, up to the exception that ends a run. The last
 * tests check the script parser alone: key words, waits and error texts.
 */
#include <gtest/gtest.h>

#include "pc/model/pc_keys.hpp"
#include "pc/headless/virtual_pc.hpp"

namespace folivex {
namespace {

// Cuts trailing blanks. For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the
// result is empty.
std::string row_text(const VirtualPc& pc, int r) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(pc.character_at(r, c));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Rows 0 to 24 hold the letters 'a' to 'y' in attribute 07h.
void fill_rows(VirtualPc& pc) {
    // Writing characters with an attribute leaves the cursor where it is, so each row needs its
    // own set_cursor.
    for (int r = 0; r < 25; ++r) {
        pc.set_cursor(static_cast<std::uint8_t>(r), 0);
        pc.write_char_attribute(static_cast<std::uint8_t>('a' + r), 0x07, 80);
    }
}

// Rows 1 to 4 start as "bcde". Up by 1 gives "cde." and down by 3 gives "...b"; 0 lines, or as
// many as the window has rows, blank it all.
TEST(VirtualPcVideo, ScrollsAndClearsWindowsAsTheBiosDoes) {
    struct Case {
        bool up;
        std::uint8_t lines;
        const char* rows_1_to_5;  // first cell of rows 1 to 5 afterwards, '.' for a blank
    } cases[] = {
        {true, 1, "cde."},  {false, 1, ".bcd"}, {true, 0, "...."},
        {true, 4, "...."},  {true, 9, "...."},  {false, 3, "...b"},
    };
    for (auto c : cases) {
        VirtualPc pc;
        fill_rows(pc);
        pc.set_cursor(7, 7);
        Window w{1, 0, 4, 79};  // rows 1 to 4
        if (c.up) pc.scroll_window_up(c.lines, 0x4E, w);
        else pc.scroll_window_down(c.lines, 0x4E, w);
        std::string got;
        for (int r = 1; r <= 4; ++r) got += pc.character_at(r, 0) == ' ' ? '.' : static_cast<char>(pc.character_at(r, 0));
        EXPECT_EQ(got, c.rows_1_to_5) << c.up << int(c.lines);
        EXPECT_EQ(pc.character_at(0, 0), 'a');  // outside the window nothing moves
        EXPECT_EQ(pc.character_at(5, 0), 'f');
        EXPECT_EQ(pc.cursor(), (CursorPosition{7, 7}));  // the cursor stays
        if (got.find('.') != std::string::npos) {
            // Turns the place in the string into a screen row: in "cde." the blank is at index 3,
            // so row 4. Its last column shows that the fill attribute reaches the window's edge.
            int blank = 1 + static_cast<int>(got.find('.'));
            EXPECT_EQ(pc.attribute_at(blank, 79), 0x4E);
        }
    }
}

TEST(VirtualPcVideo, ClipsAWindowToTheScreenAndKeepsColumnsOutsideIt) {
    VirtualPc pc;
    fill_rows(pc);
    // Bottom 30 and right 200 lie off the screen and are cut to row 24 and column 79.
    pc.scroll_window_up(0, 0x17, Window{24, 0, 30, 200});
    EXPECT_EQ(row_text(pc, 24), "");
    EXPECT_EQ(pc.attribute_at(24, 79), 0x17);
    // Only columns 10 to 19 move: column 10 of row 0 takes the 'b' from row 1, while column 9
    // keeps its 'a'.
    pc.scroll_window_up(1, 0x17, Window{0, 10, 24, 19});
    EXPECT_EQ(pc.character_at(0, 9), 'a');
    EXPECT_EQ(pc.character_at(0, 10), 'b');
}

TEST(VirtualPcVideo, TeletypeWritesCharactersAndActsOnControls) {
    VirtualPc pc;
    pc.set_cursor(24, 0);
    pc.write_char_attribute(' ', 0x70, 80);
    // The literal is split because a hex escape would take the following "c" or "C" as another
    // digit. The backspace steps back onto the 'c', 'C' replaces it, and '$' ends the text
    // unprinted, leaving the cursor at column 3.
    const std::uint8_t text[] = "\rab\x07" "c\x08" "C$ignored";
    pc.print_string(text);
    EXPECT_EQ(row_text(pc, 24), "abC");
    EXPECT_EQ(pc.attribute_at(24, 0), 0x70);  // the cell keeps its attribute
    EXPECT_EQ(pc.bells(), 1);
    EXPECT_EQ(pc.cursor(), (CursorPosition{24, 3}));
    // At the end of the last row the screen moves up a row.
    pc.set_cursor(24, 79);
    pc.teletype('Z');
    EXPECT_EQ(pc.cursor(), (CursorPosition{24, 0}));
    EXPECT_EQ(pc.character_at(23, 79), 'Z');
    EXPECT_EQ(row_text(pc, 23).substr(0, 3), "abC");
    const std::uint8_t lines[] = "one\r\ntwo\n\tx$";
    pc.set_cursor(0, 0);
    pc.print_string(lines);
    EXPECT_EQ(row_text(pc, 0), "one");
    EXPECT_EQ(row_text(pc, 1), "two");
    EXPECT_EQ(row_text(pc, 2), "        x");  // LF alone keeps the column; the tab goes on to 8
}

TEST(VirtualPcVideo, DirectStoresLandInTheModesSegmentOnly) {
    // Mode 3 keeps its screen at segment B800h and mode 7 at B000h. The colour PC's store to B000h
    // must therefore leave its first cell blank.
    VirtualPc colour({}, 3), mono({}, 7);
    colour.store_video_word(0xB800, 3998, 0x4E41);
    colour.store_video_word(0xB000, 0, 0x4E42);
    mono.store_video_word(0xB000, 2, 0x0743);
    EXPECT_EQ(colour.character_at(24, 79), 'A');
    EXPECT_EQ(colour.attribute_at(24, 79), 0x4E);
    EXPECT_EQ(colour.character_at(0, 0), ' ');
    EXPECT_EQ(mono.character_at(0, 1), 'C');
    // The status register is out of retrace for two reads and in it for
    // the third, and only the mode's own port answers.
    std::string bits;
    for (int i = 0; i < 6; ++i) bits += static_cast<char>('0' + (colour.read_port(0x3DA) & 1));
    EXPECT_EQ(bits, "001001");
    EXPECT_EQ(colour.read_port(0x3BA), 0xFF);
    // Six, not seven: the read of the other mode's port is not counted.
    EXPECT_EQ(colour.status_reads(), 6u);
}

// For scripts known to be good; the value is taken without a check.
KeyScript script(const char* text) { return *parse_key_script(text).value; }

TEST(VirtualPcKeyboard, TypesEachKeyOnceTheOneBeforeIsTaken) {
    VirtualPc pc(script("\"a\" wait:10 \"b\" \"c\""));
    ASSERT_EQ(pc.key_waiting(), keys::typed('a'));
    EXPECT_EQ(pc.read_key(), keys::typed('a'));
    EXPECT_EQ(pc.key_waiting(), std::nullopt);  // b comes 10 ticks later
    while (!pc.key_waiting()) ASSERT_LT(pc.ticks(), 11u);
    // The wait counts from the moment 'a' was taken, at tick 0. The bound of 11 in the loop above
    // keeps a key that never comes from hanging the test.
    EXPECT_EQ(pc.ticks(), 10u);
    EXPECT_EQ(pc.key_waiting(), keys::typed('b'));  // polling leaves it there
    EXPECT_EQ(pc.read_key(), keys::typed('b'));
    EXPECT_EQ(pc.read_key(), keys::typed('c'));
    // With the script used up, a blocking read could never return, so it throws.
    EXPECT_THROW(pc.read_key(), MachineStopped);
}

TEST(VirtualPcKeyboard, ABlockingReadJumpsTheClockToTheNextKey) {
    VirtualPc pc(script("wait:5 Esc wait:100"));
    EXPECT_EQ(pc.read_key(), keys::esc);
    EXPECT_EQ(pc.ticks(), 5u);
    // The script ends 100 ticks after its last key: polls go on until then.
    int polls = 0;
    try {
        for (;;) {
            EXPECT_EQ(pc.key_waiting(), std::nullopt);
            ++polls;
        }
    } catch (const MachineStopped& stop) {
        // Not stuck: the script simply ran out, unlike a run that goes on without reading keys.
        EXPECT_FALSE(stop.stuck);
    }
    EXPECT_EQ(pc.ticks(), 105u);
    // Each poll moves the clock by one unit. The poll that completes the hundredth tick throws
    // before it is counted, hence the minus 1.
    EXPECT_EQ(polls, static_cast<int>(100 * VirtualPc::clock_units_per_tick - 1));
}

TEST(VirtualPcKeyboard, StopsARunThatWritesWithoutReadingKeys) {
    VirtualPc pc;
    try {
        // The limit is the test's own; the PC has to stop the run before the loop gets there.
        for (int i = 0; i < 2'000'000; ++i) pc.write_char_attribute('x', 7, 1);
        FAIL() << "not stopped";
    } catch (const MachineStopped& stop) {
        EXPECT_TRUE(stop.stuck);
    }
}

// A word holds the scan code in its high byte and the character in its low byte: Esc is 01h and
// 1Bh. Keys without a character have 0 there, so Alt+A is 1E00h where Ctrl+A is 1E01h.
TEST(KeyScript, TurnsTokensIntoBiosKeyWords) {
    struct Case {
        const char* script;
        std::vector<std::uint16_t> words;
    } cases[] = {
        {"Esc Enter Tab Backspace Space", {0x011B, 0x1C0D, 0x0F09, 0x0E08, 0x3920}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del",
         {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}},
        {"F1 F10 Shift+F1 Shift+F10", {0x3B00, 0x4400, 0x5400, 0x5D00}},
        {"Ctrl+A Ctrl+S Ctrl+Z Alt+A Alt+S", {0x1E01, 0x1F13, 0x2C1A, 0x1E00, 0x1F00}},
        {"KP0 KP1 KP5 KP7 KP9 KP.", {0x5230, 0x4F31, 0x4C35, 0x4737, 0x4939, 0x532E}},
        {"\"aZ 1!~\"", {0x1E61, 0x2C5A, 0x3920, 0x0231, 0x0221, 0x297E}},
        {"key:1F53\n\tkey:0000", {0x1F53, 0x0000}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_key_script(c.script);
        ASSERT_TRUE(parsed) << c.script << ": " << parsed.error;
        std::vector<std::uint16_t> words;
        for (const auto& k : parsed.value->keys) words.push_back(k.key.word);
        EXPECT_EQ(words, c.words) << c.script;
    }
}

// Neighbouring waits add up, 3 + 4 = 7 before Up, and a wait with no key after it goes to
// ticks_after.
TEST(KeyScript, CountsWaitsBetweenKeysAndAfterTheLast) {
    auto parsed = parse_key_script("wait:2 Esc wait:3 wait:4 Up wait:80");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed.value->keys.size(), 2u);
    EXPECT_EQ(parsed.value->keys[0].ticks_before, 2u);
    EXPECT_EQ(parsed.value->keys[1].ticks_before, 7u);
    EXPECT_EQ(parsed.value->ticks_after, 80u);
}

// The texts are compared whole, so a change of wording in the parser has to be made here too.
TEST(KeyScript, RefusesWhatIsNotAKey) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"PageDown", "key script: unknown key \"PageDown\""},
        {"F11", "key script: unknown key \"F11\""},
        {"Ctrl+1", "key script: unknown key \"Ctrl+1\""},
        {"wait:x", "key script: bad wait \"wait:x\""},
        {"key:123", "key script: bad key word \"key:123\" (four hex digits, scan code then character)"},
        {"\"open", "key script: a quoted text is not closed"},
        {"\"a\"b", "key script: no blank after a quoted text"},
    };
    for (auto c : cases) EXPECT_EQ(parse_key_script(c.script).error, c.error) << c.script;
}

}  // namespace
}  // namespace folivex
