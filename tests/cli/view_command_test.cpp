#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs folivex with its output into a pipe, not a terminal.
Output folivex(const std::string& arguments) {
    auto err_path = std::filesystem::temp_directory_path() / ("folivex_view_err_" + std::to_string(::getpid()));
    std::string command = std::string(FOLIVEX_BINARY) + " " + arguments + " </dev/null 2>" + err_path.string();
    Output o;
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) o.out.append(buffer.data(), n);
    int status = ::pclose(p);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(err_path);
    std::stringstream s;
    s << e.rdbuf();
    o.err = s.str();
    std::filesystem::remove(err_path);
    return o;
}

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
