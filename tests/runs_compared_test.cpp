// How the fuzz target for both viewers tells the one difference it leaves
// aside: a file call under a name that DOS takes otherwise, or not at all.
#include <gtest/gtest.h>

#include "runs_compared.hpp"

namespace folivex {
namespace {

TEST(RunsCompared, FindsTheFirstFileCallUnderAHostName) {
    struct Case {
        std::vector<std::string> trace;
        std::optional<std::size_t> host_name;
    } cases[] = {
        {{"video_mode -> 3", "open_file \"OUT.TXT\" -> error 2", "create_file \"OUT.$$$\" -> 5"}, std::nullopt},
        {{"open_file \"LPT1\" -> 5", "open_file \"prn\" -> 5"}, std::nullopt},
        // DOS takes "`." as "`": the C++ viewer wrote the host's "`.".
        {{"read_key -> 1C0Dh", "open_file \"`.\" -> error 2"}, 1},
        {{"create_file \"abcdefghij.$$$\" -> 5"}, 0},
        {{"open_file \"a.txt\" -> 5", "rename_file \"a.$$$\" \"c:a.txt\" -> ok"}, 1},
        {{"open_file \"NUL\" -> error 2"}, 0},
        {{"print_string \"x y.txt\""}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(testing::first_host_name_call(c.trace), c.host_name) << c.trace.back();
}

}  // namespace
}  // namespace folivex
