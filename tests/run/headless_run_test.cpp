// The runner on both engines: one document package and key script, run by
// the C++ viewer and by the 8086 engine on the executable made from it.
#include <gtest/gtest.h>

#include <string>

#include "play.hpp"
#include "run/headless_run.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

TEST(HeadlessRun, RunsOneDocumentOnEitherEngine) {
    auto package = testing::doc("plain text\n", "Both", 0x2E);
    for (Engine engine : {Engine::cpp, Engine::cpu8086}) {
        testing::ScratchFolder folder;
        auto pc = std::make_unique<VirtualPc>(*parse_key_script("Esc").value);
        pc->set_folder(folder.name());
        pc->machine().trace.start();
        auto run = run_headless(engine, package, std::move(pc));
        ASSERT_TRUE(run) << run.error;
        EXPECT_EQ(run.value->end, HeadlessRun::End::ended);
        // The view state is the viewer's own on one engine and the image's
        // variables on the other; both start from the package.
        EXPECT_EQ(run.value->view.text_attribute, 0x2E);
        const auto& lines = run.value->pc->machine().trace.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "end_program 0");
        EXPECT_TRUE(report(*run.value, {}).ends_with("\nended 0\n"));
        EXPECT_EQ(run.value->instructions > 0, engine == Engine::cpu8086);
    }
}

// The trace only looks on: an auto-scroll, which waits on the clock, shows
// the same screens and ends alike whether its calls are traced or not.
TEST(HeadlessRun, TheTraceChangesNothingARunDoes) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
    auto package = testing::doc(text, "Traced", 0x1F);
    for (Engine engine : {Engine::cpp, Engine::cpu8086}) {
        std::string reports[2];
        for (bool traced : {false, true}) {
            testing::ScratchFolder folder;
            auto pc = std::make_unique<VirtualPc>(*parse_key_script("Ctrl+S wait:36 Down Esc").value);
            pc->set_folder(folder.name());
            if (traced) pc->machine().trace.start();
            auto run = run_headless(engine, package, std::move(pc));
            ASSERT_TRUE(run) << run.error;
            EXPECT_EQ(run.value->pc->machine().trace.lines().empty(), !traced);
            reports[traced] = report(*run.value, {}) + std::to_string(run.value->instructions);
        }
        EXPECT_EQ(reports[0], reports[1]) << (engine == Engine::cpp ? "C++ viewer" : "8086 engine");
    }
}

}  // namespace
}  // namespace folivex
