#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_folivex.hpp"
#include "pc/cpu/test_programs.hpp"
#include "scratch_folder.hpp"

namespace {

using Output = folivex::testing::CommandOutput;

// With its output into a pipe, not a terminal.
Output folivex(const std::string& arguments) { return folivex::testing::run_folivex(arguments); }

TEST(ViewCommand, OutputThatIsNotATerminalGetsTheViewersRefusal) {
    Output o = folivex("view");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "\aWrong video mode, cannot display text\r\n");
    EXPECT_EQ(o.err, "");
}

// The executable's own viewer refuses the mode as the C++ viewer does; a
// program that the 8086 engine stops gives its line and exit status 3.
TEST(ViewCommand, TheEightyEightySixEngineWithoutATerminal) {
    Output own = folivex("view --engine 8086");
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(own.out, "\aWrong video mode, cannot display text\r\n");
    EXPECT_EQ(own.err, "");

    folivex::testing::ScratchFolder folder;
    auto bytes = folivex::test_program("unserved_function");
    std::string image = folder.write("STOPS.EXE", {bytes.begin(), bytes.end()});
    Output stopped = folivex("view --engine 8086 " + image);
    EXPECT_EQ(stopped.status, 3);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err, "folivex: stopped: INT 21h function 30h at 1000:0102\n");
}

TEST(ViewCommand, RefusesBadArgumentsWithOneLine) {
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"view /nonexistent/doc.txt", "folivex: cannot open /nonexistent/doc.txt: No such file or directory\n"},
        {"view --attribute 1G", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"view --keys PgDn", "folivex: unknown option --keys (folivex view --help gives the options)\n"},
        {"view a.txt b.txt", "folivex: unexpected argument b.txt: view takes one DOCUMENT (folivex view --help gives the options)\n"},
    };
    for (const auto& c : cases) {
        Output o = folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
}

}  // namespace
