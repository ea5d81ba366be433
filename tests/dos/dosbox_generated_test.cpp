// Cases drawn from the corpus of the fuzz target that feeds both viewers,
// run in DOSBox and held against folivex play on both engines: the screen
// once the keys are used up.
//
// DOSBox keeps real time, the virtual PC its own, so a case is compared
// only where its screens do not depend on speed: documents whose commands
// pause, start auto-scroll or run a program are left out, and a script is
// compared up to its first key that starts auto-scroll, waits, writes
// (its text would go to a DOS file name) or is given as a raw key word, and
// up to the key after which the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/documents.hpp"
#include "dos/dosbox_run.hpp"
#include "dos/play_comparison.hpp"
#include "engine_case.hpp"
#include "run/headless_run.hpp"

namespace folivex::dos {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t compared_cases = 40;

bool depends_on_speed(const DocumentPackage& package) {
    std::string text(package.text.begin(), package.text.end());
    for (const char* command : {"~/W", "~/S", "~/B", "~/X"})
        if (text.find(command) != std::string::npos) return true;
    return false;
}

// The script's tokens up to the first whose effect depends on speed or
// reaches past the screen: a wait, a raw key word, Ctrl+S or Alt+S, a text
// with S's key (auto-scroll) or U's or T's.
std::string speed_free_part(const std::string& keys) {
    std::string kept;
    for (const auto& token : testing::engine_case_detail::script_tokens(keys)) {
        bool quoted = token.starts_with('"');
        if (token.starts_with("wait:") || token.starts_with("key:") || token == "Ctrl+S" || token == "Alt+S" ||
            (quoted && token.find_first_of("uUtT") != std::string::npos))
            break;
        kept += (kept.empty() ? "" : " ") + token;
    }
    return kept;
}

// The script up to the key after which the program ends, if it does: the
// key feeder writes the last screen when the script is used up, and a
// program that has ended leaves the rest unused.
std::string up_to_the_end(const DocumentPackage& package, const std::string& keys) {
    std::string prefix;
    for (const auto& token : testing::engine_case_detail::script_tokens(keys)) {
        if (run_headless(package, *parse_key_script(prefix).value).end == HeadlessRun::End::ended) break;
        prefix += (prefix.empty() ? "" : " ") + token;
    }
    return prefix;
}

struct DrawnCase {
    std::string name;
    std::vector<std::uint8_t> executable;
    std::string keys;
};

// The first cases of the corpus, by file name, that can be compared and
// have keys left to compare.
std::vector<DrawnCase> drawn_cases() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(FOLIVEX_BOTH_ENGINES_CORPUS)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<DrawnCase> cases;
    for (const auto& file : files) {
        if (cases.size() == compared_cases) break;
        std::string bytes = read_file(file);
        auto c = testing::decode_engine_case(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (!c || c->mode != 3 || depends_on_speed(c->package)) continue;
        std::string keys = up_to_the_end(c->package, speed_free_part(c->keys));
        if (keys.empty()) continue;  // the first drawing alone: every case with keys holds it too
        cases.push_back({file.filename().string(), executable_of(c->package), keys});
    }
    return cases;
}

TEST(DosGeneratedCases, ShowPlaysScreens) {
    auto cases = drawn_cases();
    ASSERT_EQ(cases.size(), compared_cases) << "the corpus holds too few cases that can be compared";
    std::size_t keys = 0, with_keys = 0;
    for (const auto& c : cases) {
        std::size_t n = parse_key_script(c.keys).value->keys.size();
        keys += n;
        with_keys += n > 0;
    }
    std::printf("[ cases    ] %zu cases from the corpus, %zu of them with keys, %zu keys in all\n", cases.size(),
                with_keys, keys);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.keys);
        DosBox box;
        box.put("DOC.EXE", c.executable);
        std::vector<std::string> steps = {c.keys};
        DosRun run = box.run({"DOC.EXE"}, steps);
        ASSERT_TRUE(run.finished()) << run.why;
        EXPECT_TRUE(screens_as_play(run, box.drive_c() / "DOC.EXE", steps));
    }
}

}  // namespace
}  // namespace folivex::dos
