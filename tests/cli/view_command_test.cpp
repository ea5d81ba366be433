#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_folivex.hpp"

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

TEST(ViewCommand, RefusesBadArgumentsWithOneLine) {
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"view /nonexistent/doc.txt", "folivex: cannot open /nonexistent/doc.txt\n"},
        {"view --attribute 1G", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"view --keys PgDn", "folivex: unknown option --keys\n"},
        {"view a.txt b.txt", "folivex: more than one document given\n"},
    };
    for (const auto& c : cases) {
        Output o = folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
}

}  // namespace
