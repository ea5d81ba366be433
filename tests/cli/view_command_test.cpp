#include <gtest/gtest.h>

#include <algorithm>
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

// An image that runs a command of its own, with no terminal to show it on:
// view refuses before the image starts, with --run-commands too, and
// nothing runs beside it or above. (On a terminal the reader is asked: the
// tmux tests.)
TEST(ViewCommand, RunsNoImageCommandWithoutATerminal) {
    namespace fs = std::filesystem;
    struct Case {
        const char* options;
        int status;
        std::vector<std::string> files;  // in the image's folder afterwards
    } cases[] = {
        {"", 1, {"RUNS.EXE"}},
        {"--run-commands ", 1, {"RUNS.EXE"}},
    };
    for (const auto& c : cases) {
        folivex::testing::ScratchFolder outside;
        fs::create_directory(outside / "work");
        auto bytes = folivex::test_program("runs_its_command");
        std::ofstream(outside / "work" / "RUNS.EXE", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Output o = folivex::testing::run_shell(
            "COMSPEC=/bin/sh " + std::string(FOLIVEX_BINARY) + " view --engine 8086 " + c.options + "RUNS.EXE",
            (outside / "work").string());
        EXPECT_EQ(o.status, c.status) << c.options << o.err;
        EXPECT_EQ(o.err, "folivex: the standard output is not a terminal: view shows a document on one\n");
        std::vector<std::string> inside;
        for (const auto& e : fs::directory_iterator(outside / "work")) inside.push_back(e.path().filename().string());
        std::sort(inside.begin(), inside.end());
        EXPECT_EQ(inside, c.files) << c.options;
        EXPECT_EQ(outside.files().size(), 1u) << c.options;  // the folder "work" alone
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
