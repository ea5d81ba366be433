#include <gtest/gtest.h>

#include <array>
#include <random>

#include "base/code_page_437.hpp"
#include "pc/terminal/terminal_screen.hpp"
#include "pc/terminal/terminal_model.hpp"

namespace folivex {
namespace {

using testing::expect_shows;
using testing::ModelCell;
using testing::TerminalModel;
using testing::xterm_capabilities;

using Video = std::array<std::uint8_t, 4000>;

Video filled(std::uint8_t character, std::uint8_t attribute) {
    Video v;
    for (std::size_t i = 0; i < v.size(); i += 2) {
        v[i] = character;
        v[i + 1] = attribute;
    }
    return v;
}

void set_cell(Video& v, int row, int column, std::uint8_t character, std::uint8_t attribute) {
    v[(row * 80 + column) * 2] = character;
    v[(row * 80 + column) * 2 + 1] = attribute;
}

// A screen that has shown the video memory once; the next update gives the
// bytes of a change alone.
struct Shown {
    TerminalScreen screen;
    Video video;
    TerminalModel model{25, 80};

    explicit Shown(TerminalColours colours, bool monochrome = false, Video v = filled(' ', 0x07))
        : screen(xterm_capabilities(colours), monochrome, 25, 80), video(v) {
        model.feed(screen.update(video, {0, 0}, true));
    }
    std::string change(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        set_cell(video, row, column, character, attribute);
        std::string bytes = screen.update(video, {0, 0}, true);
        model.feed(bytes);
        return bytes;
    }
};

TEST(TerminalScreen, SendsNothingWhenNothingChanged) {
    Shown s(TerminalColours::sixteen, false, filled('x', 0x1F));
    EXPECT_EQ(s.screen.update(s.video, {0, 0}, true), "");
    // A change back to what the terminal shows is no change either.
    set_cell(s.video, 3, 3, 'y', 0x1F);
    set_cell(s.video, 3, 3, 'x', 0x1F);
    EXPECT_EQ(s.screen.update(s.video, {0, 0}, true), "");
}

TEST(TerminalScreen, SendsAChangedCellWithItsPlaceAlone) {
    Shown s(TerminalColours::sixteen, false, filled('x', 0x1F));
    set_cell(s.video, 5, 10, 'Q', 0x1F);
    EXPECT_EQ(s.screen.update(s.video, {0, 0}, true), "\x1b[6;11HQ\x1b[1;1H");
}

// How the PC attributes come out on the terminal: the bytes for one cell
// 'A' written over a screen of blanks in 07h, the renditions in one SGR
// sequence.
TEST(TerminalScreen, ShowsAttributesAsTheModesAdapterDoes) {
    struct Case {
        TerminalColours colours;
        bool monochrome;
        std::uint8_t attribute;
        const char* bytes;
    } cases[] = {
        // PC order: red is 4 and blue 1, the other way round from the terminal's.
        {TerminalColours::sixteen, false, 0x04, "\x1b[31mA"},
        {TerminalColours::sixteen, false, 0x01, "\x1b[34mA"},
        {TerminalColours::sixteen, false, 0x06, "\x1b[33mA"},
        // Bright foregrounds are the terminal's bright colours, not bold.
        {TerminalColours::sixteen, false, 0x0C, "\x1b[91mA"},
        {TerminalColours::sixteen, false, 0x09, "\x1b[94mA"},
        {TerminalColours::sixteen, false, 0x4E, "\x1b[93;41mA"},
        // Bit 7 blinks: the background has three bits.
        {TerminalColours::sixteen, false, 0xC7, "\x1b[37;41mA"},
        // With eight colours, bright is bold.
        {TerminalColours::eight, false, 0x0C, "\x1b[1;31mA"},
        // Direct colour: the VGA palette, brown as AA5500.
        {TerminalColours::direct, false, 0x06, "\x1b[38;2;170;85;0mA"},
        {TerminalColours::direct, false, 0x1F, "\x1b[38;2;255;255;255;48;2;0;0;170mA"},
        // Mode 7: bright as bold, foreground 1 as underline, 70h as reverse,
        // black on black as nothing.
        {TerminalColours::none, true, 0x07, "A"},
        {TerminalColours::none, true, 0x0F, "\x1b[1mA"},
        {TerminalColours::none, true, 0x01, "\x1b[4mA"},
        {TerminalColours::none, true, 0x09, "\x1b[1;4mA"},
        {TerminalColours::none, true, 0x70, "\x1b[7mA"},
        {TerminalColours::none, true, 0x1F, "\x1b[1mA"},
        {TerminalColours::none, true, 0x00, ""},
    };
    for (const auto& c : cases) {
        Shown s(c.colours, c.monochrome);
        std::string bytes = s.change(0, 0, 'A', c.attribute);
        // The cursor goes back to (0, 0) after the cell.
        EXPECT_EQ(bytes, std::string(c.bytes) + (*c.bytes ? "\r" : ""))
            << int(c.colours) << ' ' << std::hex << int(c.attribute);
    }
}

// A run of one cell goes out as the glyph and the terminal's repeat; rows
// drawn to the last column lead into the next by the terminal's own wrap.
TEST(TerminalScreen, UsesTheTerminalsRepeatAndWrap) {
    Shown s(TerminalColours::sixteen);
    for (int c = 10; c < 50; ++c) set_cell(s.video, 3, c, 0xCD, 0x1F);  // a double rule
    std::string bytes = s.screen.update(s.video, {0, 0}, true);
    s.model.feed(bytes);
    EXPECT_NE(bytes.find("\u2550\x1b[39b"), std::string::npos) << bytes;
    EXPECT_LT(bytes.size(), 30u);
    EXPECT_EQ(s.model.glyph_row(3).find("\u2550"), 10u);

    // Without background colour erase every blank is sent: the 2,000 cells
    // in one stream, the cursor placed only at the end.
    TerminalCapabilities caps = xterm_capabilities(TerminalColours::sixteen, false);
    caps.rep.clear();
    TerminalScreen screen(caps, false, 25, 80);
    TerminalModel model(25, 80, false);
    Video v = filled(' ', 0x1F);
    for (int r = 0; r < 25; ++r) set_cell(v, r, r, 'a', 0x1F);
    bytes = screen.update(v, {24, 79}, true);
    model.feed(bytes);
    std::size_t addressed = 0;
    for (std::size_t at = 0; (at = bytes.find('H', at)) != std::string::npos; ++at) ++addressed;
    EXPECT_EQ(addressed, 1u) << bytes;  // the clear's home
    EXPECT_LT(bytes.size(), 2030u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(model.glyph_row(r).find('a'), static_cast<std::size_t>(r));
    EXPECT_EQ(model.cursor_row(), 24);
    EXPECT_EQ(model.cursor_column(), 79);
}

TEST(TerminalScreen, ShowsEveryByteAsItsCodePage437Glyph) {
    Shown s(TerminalColours::sixteen);
    struct Case {
        std::uint8_t byte;
        const char* utf8;
    } cases[] = {
        {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x18, "\u2191"}, {0x1B, "\u2190"},
        {0x7F, "\u2302"}, {0xB0, "\u2591"}, {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        set_cell(s.video, 2, i, cases[i].byte, 0x07);
    s.model.feed(s.screen.update(s.video, {0, 0}, true));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(s.model.at(2, i).glyph, cases[i].utf8) << int(cases[i].byte);
    EXPECT_EQ(s.model.at(2, 8).glyph, " ");
}

TEST(TerminalScreen, ScrollsTheTerminalWhenTheViewerScrollsAWindow) {
    // Rows 1 to 23 hold distinct lines; the viewer moves them up one and
    // writes a new row 23.
    Video v = filled(' ', 0x1F);
    for (int r = 1; r <= 23; ++r)
        for (int c = 0; c < 60; ++c) set_cell(v, r, c, static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1F);
    Shown s(TerminalColours::sixteen, false, v);

    for (int r = 1; r < 23; ++r)
        for (int c = 0; c < 80; ++c)
            for (int b = 0; b < 2; ++b)
                s.video[(r * 80 + c) * 2 + b] = s.video[((r + 1) * 80 + c) * 2 + b];
    for (int c = 0; c < 80; ++c) set_cell(s.video, 23, c, c < 5 ? 'z' : ' ', 0x1F);
    s.screen.scrolled(Window{1, 0, 23, 79}, 1, true, 0x1F);
    std::string bytes = s.screen.update(s.video, {0, 0}, true);
    s.model.feed(bytes);

    EXPECT_NE(bytes.find("\x1b[2;24r"), std::string::npos);
    EXPECT_LT(bytes.size(), 80u);  // the region's scroll and the new row's five letters
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            EXPECT_EQ(s.model.at(r, c).glyph, glyph_utf8(s.video[(r * 80 + c) * 2])) << r << ' ' << c;
}

TEST(TerminalScreen, BlinksCellsWithBit7ByTheCallersPhase) {
    Shown s(TerminalColours::sixteen);
    EXPECT_FALSE(s.screen.blinking());
    set_cell(s.video, 3, 0, ' ', 0x9E);  // a blank blinks to no effect
    s.model.feed(s.screen.update(s.video, {0, 0}, true));
    EXPECT_FALSE(s.screen.blinking());
    set_cell(s.video, 4, 4, 'B', 0x9E);
    s.model.feed(s.screen.update(s.video, {0, 0}, true));
    EXPECT_TRUE(s.screen.blinking());
    EXPECT_EQ(s.model.at(4, 4).glyph, "B");
    EXPECT_FALSE(s.model.at(4, 4).blink);  // the back end blinks it, not the terminal

    s.model.feed(s.screen.update(s.video, {0, 0}, false));
    EXPECT_EQ(s.model.at(4, 4).glyph, " ");
    EXPECT_EQ(s.model.at(4, 4).background, 4);  // blue, in the terminal's order
    EXPECT_EQ(s.screen.update(s.video, {0, 0}, false), "");

    set_cell(s.video, 4, 4, 'B', 0x1E);
    s.model.feed(s.screen.update(s.video, {0, 0}, false));
    EXPECT_EQ(s.model.at(4, 4).glyph, "B");
    EXPECT_FALSE(s.screen.blinking());
}

TEST(TerminalScreen, TheBiosCursorIsTheTerminalsCursor) {
    Shown s(TerminalColours::sixteen);
    s.model.feed(s.screen.update(s.video, {24, 79}, true));
    EXPECT_EQ(s.model.cursor_row(), 24);
    EXPECT_EQ(s.model.cursor_column(), 79);
    EXPECT_TRUE(s.model.cursor_visible());
    // Off the screen (the title row's last place is column 80) it is hidden.
    s.model.feed(s.screen.update(s.video, {0, 80}, true));
    EXPECT_FALSE(s.model.cursor_visible());
    s.model.feed(s.screen.update(s.video, {23, 0}, true));
    EXPECT_TRUE(s.model.cursor_visible());
    EXPECT_EQ(s.model.cursor_row(), 23);
    EXPECT_EQ(s.model.cursor_column(), 0);
    s.model.feed(s.screen.leave());
    EXPECT_EQ(s.model.cursor_row(), 23);
    EXPECT_TRUE(s.model.cursor_visible());
    // Left with the cursor off the screen, the terminal gets it back.
    s.model.feed(s.screen.update(s.video, {0, 80}, true));
    s.model.feed(s.screen.leave());
    EXPECT_TRUE(s.model.cursor_visible());
}

// The region set for a scroll is kept for the next one, and given back the
// whole screen when the session ends: a line feed on the last row then
// scrolls everything.
TEST(TerminalScreen, LeavesTheScrollRegionWhole) {
    Shown s(TerminalColours::sixteen, false, filled('k', 0x1F));
    set_cell(s.video, 0, 0, 't', 0x70);
    s.model.feed(s.screen.update(s.video, {0, 0}, true));
    s.screen.scrolled(Window{1, 0, 23, 79}, 1, true, 0x1F);
    s.model.feed(s.screen.update(s.video, {23, 0}, true));
    s.model.feed(s.screen.leave());
    EXPECT_EQ(s.model.cursor_row(), 23);
    s.model.feed("\x1b[25;1H\n");
    EXPECT_EQ(s.model.at(0, 0).glyph, "k");  // row 1 moved up into row 0
}

TEST(TerminalScreen, DrawsEverythingAgainAfterAResize) {
    Video v = filled('r', 0x2A);
    TerminalScreen screen(xterm_capabilities(), false, 25, 80);
    screen.update(v, {0, 0}, true);
    screen.resize(30, 100);
    TerminalModel fresh(30, 100);
    fresh.feed(screen.update(v, {0, 0}, true));
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 100; ++c) {
            bool inside = r < 25 && c < 80;
            EXPECT_EQ(fresh.at(r, c).glyph, inside ? "r" : " ") << r << ' ' << c;
            EXPECT_EQ(fresh.at(r, c).background, inside ? 2 : ModelCell::default_colour);
        }
}

// Random writes and scrolls, on terminals of the capabilities of xterm,
// tmux (no background colour erase, no erase of characters, no repeat), the
// Linux console, a vt100 (no colours, no column address, no counted scrolls)
// and of the three ways a last column can wrap, of the screen's size and
// larger: after every update the terminal shows exactly what video memory
// holds.
TEST(TerminalScreen, KeepsTheTerminalEqualToVideoMemory) {
    enum class Kind { xterm, tmux, linux_console, vt100, wraps_at_once, margins_off, no_margins };
    struct Case {
        Kind kind;
        TerminalColours colours;
        bool monochrome;
        bool bce;
        int rows, columns;
    } cases[] = {
        {Kind::xterm, TerminalColours::sixteen, false, true, 25, 80},
        {Kind::tmux, TerminalColours::sixteen, false, false, 25, 80},
        {Kind::xterm, TerminalColours::sixteen, false, true, 30, 100},
        {Kind::linux_console, TerminalColours::eight, false, true, 25, 80},
        {Kind::xterm, TerminalColours::none, true, true, 25, 80},
        {Kind::vt100, TerminalColours::none, true, false, 25, 80},
        {Kind::tmux, TerminalColours::none, true, false, 27, 81},
        {Kind::wraps_at_once, TerminalColours::sixteen, false, true, 25, 80},
        {Kind::margins_off, TerminalColours::sixteen, false, false, 25, 80},
        {Kind::no_margins, TerminalColours::sixteen, false, true, 25, 80},
    };
    auto capabilities = [](const Case& k) {
        TerminalCapabilities t = xterm_capabilities(k.colours, k.bce);
        if (k.kind != Kind::xterm) t.rep.clear();
        if (k.kind == Kind::tmux || k.kind == Kind::vt100) t.ech.clear();
        if (k.kind == Kind::linux_console) t.sgr0 = "\x1b[m\x0f";
        if (k.kind == Kind::vt100) t.hpa = t.indn = t.rin = "";
        if (k.kind == Kind::wraps_at_once || k.kind == Kind::margins_off) t.xenl = false;
        if (k.kind == Kind::wraps_at_once) t.rmam.clear();
        if (k.kind == Kind::no_margins) t.am = t.xenl = false;
        return t;
    };
    auto wrap = [](Kind kind) {
        if (kind == Kind::wraps_at_once) return testing::ModelWrap::at_once;
        if (kind == Kind::margins_off || kind == Kind::no_margins) return testing::ModelWrap::none;
        return testing::ModelWrap::pending;
    };
    const std::uint8_t attributes[] = {0x1F, 0x1F, 0x1F, 0x70, 0x17, 0x4E, 0x01, 0x00, 0x09, 0x71};
    const std::uint8_t characters[] = {' ', ' ', ' ', 'a', 'b', 0x00, 0xDB, 0x18};
    for (const auto& k : cases) {
        std::mt19937 random(42);
        TerminalScreen screen(capabilities(k), k.monochrome, k.rows, k.columns);
        TerminalModel model(k.rows, k.columns, k.bce, wrap(k.kind));
        Video v = filled(' ', 0x07);
        for (int round = 0; round < 300; ++round) {
            int changes = 1 + static_cast<int>(random() % 6);
            for (int i = 0; i < changes; ++i) {
                int kind = static_cast<int>(random() % 4);
                if (kind < 2) {
                    // A run of equal cells, as the BIOS writes them.
                    int row = static_cast<int>(random() % 25), column = static_cast<int>(random() % 80);
                    int count = 1 + static_cast<int>(random() % (kind == 0 ? 3 : 80));
                    auto ch = characters[random() % std::size(characters)];
                    auto at = attributes[random() % std::size(attributes)];
                    for (int c = column; c < std::min(80, column + count); ++c) set_cell(v, row, c, ch, at);
                } else {
                    bool whole = random() % 4 != 0;
                    Window w{static_cast<std::uint8_t>(random() % 5),
                             static_cast<std::uint8_t>(whole ? 0 : random() % 40),
                             static_cast<std::uint8_t>(20 + random() % 5), 79};
                    auto lines = static_cast<std::uint8_t>(1 + random() % 3);
                    bool up = random() % 2;
                    auto fill = attributes[random() % std::size(attributes)];
                    int height = w.bottom - w.top + 1;
                    for (int n = 0; n < height; ++n) {
                        int r = up ? w.top + n : w.bottom - n;
                        int from = up ? r + lines : r - lines;
                        for (int c = w.left; c <= w.right; ++c) {
                            if (from >= w.top && from <= w.bottom) {
                                set_cell(v, r, c, v[(from * 80 + c) * 2], v[(from * 80 + c) * 2 + 1]);
                            } else {
                                set_cell(v, r, c, ' ', fill);
                            }
                        }
                    }
                    screen.scrolled(w, lines, up, fill);
                }
            }
            CursorPosition cursor{static_cast<std::uint8_t>(random() % 25),
                                  static_cast<std::uint8_t>(random() % 80)};
            model.feed(screen.update(v, cursor, true));
            ASSERT_EQ(model.not_understood(), 0);
            for (int r = 0; r < k.rows; ++r)
                for (int c = 0; c < k.columns; ++c) {
                    std::string where = "case " + std::to_string(&k - cases) + " round " +
                                        std::to_string(round) + " cell " + std::to_string(r) +
                                        ',' + std::to_string(c);
                    // Where the last column wraps at once and the margins
                    // stay on, the bottom-right cell is never written: it
                    // would scroll the screen.
                    if (k.kind == Kind::wraps_at_once && r == k.rows - 1 && c == k.columns - 1) continue;
                    if (r < 25 && c < 80) {
                        expect_shows(model.at(r, c), v[(r * 80 + c) * 2], v[(r * 80 + c) * 2 + 1],
                                     k.colours, k.monochrome, where);
                    } else {
                        ASSERT_EQ(model.at(r, c).glyph, " ") << where;
                        ASSERT_EQ(model.at(r, c).background, ModelCell::default_colour) << where;
                    }
                }
            if (::testing::Test::HasFailure()) return;
            EXPECT_EQ(model.cursor_row(), cursor.row);
            EXPECT_EQ(model.cursor_column(), cursor.column);
        }
    }
}

}  // namespace
}  // namespace folivex
