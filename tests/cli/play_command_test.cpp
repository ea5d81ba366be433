/*
 * Runs the play command with key scripts and documents and checks its exit status, report and
 * error text. A test builds a command line, hands it to folivex(), or straight to run_folivex when
 * the working folder matters, and splits the output with lines_of. The report has a fixed order:
 * 25 screen rows, 25 attribute rows if asked for, the cursor, any run or bell lines, how the run
 * stands, then the state if asked for. The line indexes in the tests therefore depend on the
 * options and on what the run did. Refused input gives status 2.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace {

using Output = folivex::testing::CommandOutput;

Output folivex(const std::string& arguments) { return folivex::testing::run_folivex(arguments); }

using folivex::testing::lines_of;

// Counts the bytes that do not have the form 10xxxxxx, which UTF-8 keeps for continuation bytes.
// C2 A2 is two bytes but counts as one, so a screen row measures 80 whatever glyphs it holds.
std::size_t code_points(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// One attribute, as the row's 160 hex digits.
std::string pairs(const std::string& hex) {
    std::string s;
    for (int i = 0; i < 80; ++i) s += hex;
    return s;
}

TEST(PlayCommand, PrintsTheScreenCursorAndEnd) {
    Output o = folivex("play --keys 'PgDn Down'");
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines_of(o.out);
    // 25 rows, the cursor line and the closing line. The assertion must stop the test here, since
    // the indexes below rely on it.
    ASSERT_EQ(l.size(), 27u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(code_points(l[r]), 80u) << r;
    // The status text is 17 bytes of ASCII, so it is cut by bytes from the end of the row; an
    // offset from the front would shift with multi-byte glyphs before it.
    EXPECT_EQ(l[24].substr(l[24].size() - 17), "Row=0025,Col=001 ");
    EXPECT_EQ(l[25], "cursor 24 79");
    EXPECT_EQ(l[26], "waiting");
    EXPECT_EQ(o.err, "");
}

TEST(PlayCommand, AddsAttributesAndStateWhenAsked) {
    folivex::testing::ScratchFolder folder;
    Output o = folivex("play " + folder.write_text("doc.txt", "~4Ehello\r\n") + " --title Hi --attributes --state --keys Esc");
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines_of(o.out);
    ASSERT_EQ(l.size(), 25u + 25u + 2u + 10u);
    // A two-letter title centred in 80 columns starts at (80 - 2) / 2 = 39.
    EXPECT_EQ(l[0].find("Hi"), 39u);
    EXPECT_EQ(l[25], pairs("70"));
    // Attribute rows begin at l[25], so this is the second screen row, the first of the text. The
    // document's ~4E colours it, and the same value comes back in decimal below as text_attribute
    // 78.
    EXPECT_EQ(l[26].substr(0, 4), "4E4E");
    EXPECT_EQ(l[49], pairs("17"));
    EXPECT_EQ(l[50], "cursor 23 0");
    EXPECT_EQ(l[51], "ended 0");
    std::vector<std::string> state(l.begin() + 52, l.end());
    EXPECT_EQ(state, (std::vector<std::string>{"top_line 0", "column_offset 0", "draw_row 2",
                                               "text_attribute 78", "quit_requested 0",
                                               "pending_label 0", "scroll_request 0",
                                               "keys_locked 0", "output_suppressed 0",
                                               "direct_video 0"}));
}

TEST(PlayCommand, ShowsTheRefusalOfAVideoMode) {
    Output o = folivex("play --mode 1");
    ASSERT_EQ(o.status, 0);
    auto l = lines_of(o.out);
    // The message has 37 characters and 43 blanks fill the row to 80; the BEL before it takes no
    // cell.
    EXPECT_EQ(l[0], "Wrong video mode, cannot display text" + std::string(43, ' '));
    EXPECT_EQ(l[25], "cursor 1 0");
    EXPECT_EQ(l[26], "bell 1");  // the refusal begins with BEL
    EXPECT_EQ(l[27], "ended 0");
}

// A write of the document that fails rings the bell, which play reports
// after the cursor line; a run without a bell has no such line. Both
// engines ring alike.
TEST(PlayCommand, ReportsTheBellsOfFailedWrites) {
    struct Case {
        const char* keys;
        // In the second case the second T is answered with Enter alone and still adds a bell. Esc
        // leaves the prompt without a write, so no bell is counted.
        const char* bell;  // nullptr: no bell line
    } cases[] = {
        {"\"T\" \"nofolder/x\" Enter", "bell 1"},
        {"\"T\" \"nofolder/x\" Enter \"T\" Enter", "bell 2"},
        {"\"T\" Esc", nullptr},
    };
    for (const char* engine : {"cpp", "8086"})
        for (const auto& c : cases) {
            Output o = folivex(std::string("play --engine ") + engine + " --keys '" + c.keys + "'");
            ASSERT_EQ(o.status, 0) << o.err;
            auto l = lines_of(o.out);
            // A bell line makes the report one longer and takes index 26, pushing the closing line
            // to 27; without it, index 26 holds "waiting".
            ASSERT_EQ(l.size(), c.bell ? 28u : 27u) << engine << ": " << c.keys;
            EXPECT_EQ(l[25], "cursor 24 79");
            EXPECT_EQ(l[26], c.bell ? c.bell : "waiting") << engine << ": " << c.keys;
        }
}

TEST(PlayCommand, RefusesBadInputWithOneLine) {
    // The pairs probe limits: 1G has a digit that is not hex, 7 has one digit too few, and
    // 10000001 is one tick over the longest wait. An unknown single character gets the hint about
    // quoting, a longer word does not.
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"play --keys 'PgDn Sideways'", "folivex: key script: unknown key \"Sideways\"\n"},
        {"play /nonexistent/doc.txt", "folivex: cannot open /nonexistent/doc.txt: No such file or directory\n"},
        {"play --keys-file /nonexistent/keys", "folivex: cannot open /nonexistent/keys: No such file or directory\n"},
        {"play --keys-file /", "folivex: / is a folder\n"},
        {"play --attribute 1G", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"play --attribute 7", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"play --trace a --trace b", "folivex: --trace is given more than once (folivex play --help gives the options)\n"},
        {"play --keys 'PgDn F Esc'",
         "folivex: key script: unknown key \"F\"; a character to type is quoted: \"F\"\n"},
        {"play --keys 'wait:10000001'", "folivex: key script: a wait of at most 10000000 ticks, not \"wait:10000001\"\n"},
        {"play --mode x", "folivex: --mode needs a mode number from 0 to 255\n"},
        {"play --frobnicate", "folivex: unknown option --frobnicate (folivex play --help gives the options)\n"},
    };
    for (const auto& c : cases) {
        Output o = folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        // A refusal comes before any of the report is printed, so standard output stays empty.
        EXPECT_EQ(o.out, "") << c.arguments;
    }
}

// A command line the document runs is reported as text: its control
// characters in caret form and its other bytes as the screen's glyphs, so
// that none of its bytes acts on the terminal that shows the report.
TEST(PlayCommand, ReportsACommandLineAsText) {
    folivex::testing::ScratchFolder folder;
    // Three bytes are at stake: 1B and 07 are control characters, and 9B is a cent sign in code
    // page 437. They must come out as ^[, ^G and U+00A2, while the printable [2J after the escape
    // stays as it is.
    folder.write_text("cmd.txt", "~/X{a\x1b[2Jb\x9b\x07}\r\n");
    Output o = folivex::testing::run_folivex("play cmd.txt --cp437 --keys Esc", folder.name());
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines_of(o.out);
    ASSERT_GE(l.size(), 27u);
    EXPECT_EQ(l[26], "run C:\\COMMAND.COM /C a^[[2Jb\u00a2^G");
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
}

TEST(PlayCommand, ReadsKeysFromAFile) {
    folivex::testing::ScratchFolder folder;
    // Spaces, a tab and line ends all separate keys here, and the closing Esc shows that the
    // script was read to its end.
    Output o = folivex("play --keys-file " + folder.write_text("keys.txt", "PgDn\n  PgDn\twait:3\nEsc\n"));
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines_of(o.out);
    EXPECT_EQ(l[26], "ended 0");
}

// A key file's fault names the file, the line and the column, whatever
// comes before it on the command line.
TEST(PlayCommand, PlacesAKeyFilesFaultInTheFile) {
    folivex::testing::ScratchFolder folder;
    std::string good = folder.write_text("good.txt", "PgDn\n");
    // Columns count from 1: two blanks, "typed" with its quotes in columns 3 to 9, a blank, then
    // Bogus at 11. In q.txt the two empty lines count and the tab is one column, which puts the
    // open quote at 3:2.
    std::string bad = folder.write_text("ks2.txt", "PgDn Down\n  \"typed\" Bogus\n");
    std::string quote = folder.write_text("q.txt", "\n\n\t\"open\n");
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"--keys-file " + bad, bad + ":2:11: unknown key \"Bogus\""},
        {"--keys Up --keys-file " + good + " --keys-file " + bad, bad + ":2:11: unknown key \"Bogus\""},
        {"--keys-file " + quote, quote + ":3:2: a quoted text is not closed"},
        {"--keys-file " + good + " --keys Bogus", "key script: unknown key \"Bogus\""},
    };
    // The second case puts two sources before the faulty file, and its position must not move. The
    // last has its fault in --keys, so it carries no file name or position even though a file came
    // first.
    for (const auto& c : cases) {
        Output o = folivex("play " + c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, "folivex: " + c.error + "\n") << c.arguments;
    }
}

}  // namespace
