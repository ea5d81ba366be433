/*
 * Checks the rules that pick a colour mode as a plain table of inputs, then reads real terminfo
 * entries and compares single strings with the expected escape sequences. The second test changes
 * NO_COLOR and COLORTERM in the process environment, so it clears both before its first read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "pc/terminal/terminal_capabilities.hpp"

namespace folivex {
namespace {

// The rows fix the precedence: a non-empty NO_COLOR or a missing set-colours ability gives none
// even with truecolor asked for, while truecolor or 24bit lifts even an 8-colour entry to direct.
TEST(TerminalCapabilities, ChoosesColoursFromTheEntryAndTheEnvironment) {
    struct Case {
        int colour_count;
        bool has_set_colours;
        const char* no_color;
        const char* colorterm;
        TerminalColours colours;
    } cases[] = {
        {256, true, nullptr, nullptr, TerminalColours::sixteen},
        {16, true, nullptr, nullptr, TerminalColours::sixteen},
        {8, true, nullptr, nullptr, TerminalColours::eight},
        {256, true, nullptr, "truecolor", TerminalColours::direct},
        {8, true, nullptr, "24bit", TerminalColours::direct},
        {256, true, nullptr, "yes", TerminalColours::sixteen},
        {256, true, "1", "truecolor", TerminalColours::none},
        {256, true, "", nullptr, TerminalColours::sixteen},  // NO_COLOR set but empty
        {-1, false, nullptr, nullptr, TerminalColours::none},
        {2, true, nullptr, nullptr, TerminalColours::none},
        {256, false, nullptr, "truecolor", TerminalColours::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_colours(c.colour_count, c.has_set_colours, c.no_color, c.colorterm), c.colours)
            << c.colour_count << ' ' << (c.no_color ? c.no_color : "-") << ' '
            << (c.colorterm ? c.colorterm : "-");
}

// Each string lands in its own field: the back end relies on the names.
TEST(TerminalCapabilities, ReadsTheTerminfoEntry) {
    ::unsetenv("NO_COLOR");
    ::unsetenv("COLORTERM");
    // The entry comes from the machine running the test, so its absence skips the test instead of
    // failing it.
    auto xterm = read_terminfo("xterm-256color", -1);
    if (!xterm) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    EXPECT_EQ(xterm->colours, TerminalColours::sixteen);
    EXPECT_TRUE(xterm->bce);
    EXPECT_TRUE(xterm->am);
    EXPECT_TRUE(xterm->xenl);
    EXPECT_EQ(xterm->cup, "\x1b[%i%p1%d;%p2%dH");
    EXPECT_EQ(xterm->csr, "\x1b[%i%p1%d;%p2%dr");
    EXPECT_EQ(xterm->ind, "\n");
    EXPECT_EQ(xterm->ri, "\x1bM");
    EXPECT_EQ(xterm->el, "\x1b[K");
    EXPECT_EQ(xterm->ech, "\x1b[%p1%dX");
    EXPECT_EQ(xterm->smul, "\x1b[4m");
    EXPECT_EQ(xterm->rev, "\x1b[7m");
    EXPECT_EQ(xterm->civis, "\x1b[?25l");
    EXPECT_EQ(xterm->smkx, "\x1b[?1h\x1b=");
    EXPECT_EQ(xterm->rmam, "\x1b[?7l");
    EXPECT_EQ(xterm->rep, "%p1%c\x1b[%p2%{1}%-%db");
    // Parameters count from 0; %i adds one to both, so 23, 0 becomes 24;1.
    EXPECT_EQ(with_parameters(xterm->cup, 23, 0), "\x1b[24;1H");
    // Colour 12 falls in the 8 to 15 branch: 9 followed by 12 - 8 gives 94.
    EXPECT_EQ(with_parameters(xterm->setaf, 12), "\x1b[94m");

    ::setenv("NO_COLOR", "1", 1);
    // Dereferenced unchecked, as the same entry was found above.
    EXPECT_EQ(read_terminfo("xterm-256color", -1)->colours, TerminalColours::none);
    ::unsetenv("NO_COLOR");

    EXPECT_FALSE(read_terminfo("no-such-terminal-type", -1));
    EXPECT_FALSE(read_terminfo("dumb", -1));  // it cannot place the cursor
}

}  // namespace
}  // namespace folivex
