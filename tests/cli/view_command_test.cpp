#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace {

using Output = folivex::testing::CommandOutput;

// With its output into a pipe, not a terminal.
Output folivex(const std::string& arguments) { return folivex::testing::run_folivex(arguments); }

// Only a terminal shows a document: any other output is told so on stderr,
// gets nothing, and the status is 1, whichever engine would have run.
TEST(ViewCommand, OutputThatIsNotATerminalIsRefused) {
    for (const char* arguments : {"view", "view --engine 8086", "view --guide"}) {
        Output o = folivex(arguments);
        EXPECT_EQ(o.status, 1) << arguments;
        EXPECT_EQ(o.out, "") << arguments;
        EXPECT_EQ(o.err, "folivex: the standard output is not a terminal: view shows a document on one\n")
            << arguments;
    }
}

TEST(ViewCommand, RefusesBadArgumentsWithOneLine) {
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"view /nonexistent/doc.txt", "folivex: cannot open /nonexistent/doc.txt: No such file or directory\n"},
        {"view --attribute 1G", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"view --keys PgDn", "folivex: unknown option --keys (folivex view --help gives the options)\n"},
        {"view a.txt b.txt", "folivex: unexpected argument b.txt (folivex view --help gives the options)\n"},
    };
    for (const auto& c : cases) {
        Output o = folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
}

}  // namespace
