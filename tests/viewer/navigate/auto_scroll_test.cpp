#include <gtest/gtest.h>

#include "document/carried_document.hpp"
#include "viewer/navigate/auto_scroll.hpp"
#include "viewer/navigate/navigate_harness.hpp"
#include "pc/model/pc_keys.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::multiples;
using testing::numbered_lines;
using testing::redrawn_at;
using testing::RecordingPc;
using testing::run_recorded;
using testing::times;
using Op = RecordingPc::Op;
using Ticks = std::vector<std::uint32_t>;

// Steps fall on the multiples of the period in the tick count; the virtual
// PC's clock starts at tick 0 with the first key, so the first step of a run
// started at once comes at the period itself.
TEST(AutoScrollPace, StepsComeEveryPeriodThatInsAndDelSet) {
    auto package = doc(numbered_lines(1200));  // the last full page starts at 1177
    struct Case {
        std::string keys;
        std::uint32_t period;
    } cases[] = {
        {"Ctrl+S wait:36", 8},
        {"Alt+S wait:36", 8},
        {"Ctrl+S Ins wait:18", 4},
        {"Ctrl+S Ins Ins wait:9", 2},
        {"Ctrl+S Ins Ins Ins wait:6", 1},
        {"Ctrl+S " + times(4, "Ins") + "wait:6", 1},  // 1 tick is the fastest
        {"Ctrl+S KP0 KP0 KP0 wait:6", 1},             // keypad 0 is Ins
        {"Ctrl+S key:5220 key:5220 key:5220 wait:6", 1},  // scan code first, then Space
        {"Ctrl+S Del wait:70", 16},
        {"Ctrl+S KP. wait:70", 16},                   // the keypad point is Del
        {"Ctrl+S " + times(5, "Del") + "wait:1000", 256},
        {"Ctrl+S " + times(6, "Del") + "wait:1000", 256},  // 256 ticks the slowest
        {"Ctrl+S " + times(5, "Del") + times(8, "Ins") + "wait:6", 1},
        {"End \"U\" wait:36", 8},
        {"End \"U\" Ins Ins Ins wait:6", 1},
        {"End \"U\" Del Del wait:100", 32},
    };
    for (const auto& c : cases) {
        auto run = run_recorded(package, c.keys);
        Ticks steps = run.pc().step_ticks();
        ASSERT_GE(steps.size(), 3u) << c.keys;
        EXPECT_EQ(steps, multiples(c.period, c.period, steps.back())) << c.keys;
        auto moved = static_cast<std::int16_t>(steps.size());
        bool back = c.keys.starts_with("End");
        EXPECT_EQ(run.screen.state().top_line, back ? 1177 - moved : moved) << c.keys;
    }
}

TEST(AutoScrollPace, AChangeOfPaceAppliesFromTheNextWait) {
    auto package = doc(numbered_lines(200));
    struct Case {
        const char* keys;
        Ticks steps;
        std::int16_t top_line;
    } cases[] = {
        // Ins comes at tick 17 and is seen after the step at 24.
        {"Ctrl+S wait:17 Ins wait:12", {8, 16, 24, 28, 32}, 5},
        // Del at tick 17: after the step at 24 the next multiple of 16 is 32.
        {"Ctrl+S wait:17 Del wait:20", {8, 16, 24, 32, 48}, 5},
        // A key pressed during a long wait is seen only after the step that
        // ends it: one line moves, then PgDn pages.
        {"Ctrl+S Del Del Del Del Del wait:10 PgDn", {256}, 24},
    };
    for (auto c : cases) {
        auto run = run_recorded(package, c.keys);
        EXPECT_EQ(run.pc().step_ticks(), c.steps) << c.keys;
        EXPECT_EQ(run.screen.state().top_line, c.top_line) << c.keys;
    }
}

TEST(AutoScrollPace, EveryStartByKeyResetsThePaceToEightTicks) {
    auto package = doc(numbered_lines(200));
    // The first run goes at 2 ticks until Enter ends it at tick 6; Ctrl+S
    // then starts again at 8 ticks.
    auto run = run_recorded(package, "Ctrl+S Ins Ins wait:5 Enter Ctrl+S wait:16");
    EXPECT_EQ(run.pc().step_ticks(), (Ticks{2, 4, 6, 8, 16, 24}));
}

// A BIOS clock that stands 3 ticks before midnight when the viewer starts:
// at 1800B0h ticks the count goes back to 0.
class NearMidnightPc : public RecordingPc {
public:
    using RecordingPc::RecordingPc;
    static constexpr std::uint32_t ticks_a_day = 0x1800B0;
    std::uint32_t tick_count() override {
        std::uint32_t t = RecordingPc::tick_count() + ticks_a_day - 3;
        return t >= ticks_a_day ? t - ticks_a_day : t;
    }
};

TEST(AutoScrollPace, MidnightEndsTheWaitThroughTheHighWord) {
    // At 256 ticks the masked low word reads 0 before and after midnight;
    // the high word goes from 18h to 0.
    auto pc = std::make_unique<NearMidnightPc>(
        testing::script_of("Ctrl+S Del Del Del Del Del wait:300"));
    auto run = testing::run_on(std::move(pc), doc(numbered_lines(100)));
    EXPECT_EQ(run.pc().step_ticks(), (Ticks{3, 259, 515}));
}

TEST(AutoScrollPause, SpaceStopsTheStepsAndSpaceAgainResumesOnTheNextMultiple) {
    auto package = doc(numbered_lines(200));
    struct Case {
        const char* keys;
        Ticks steps;
    } cases[] = {
        // Space comes at tick 20 and pauses after the step at 24; the second
        // comes at tick 54, and the next step at 56.
        {"Ctrl+S wait:20 Space wait:30 Space wait:4", {8, 16, 24, 56, 64}},
        // At 16 ticks: paused after 32, resumed at 62.
        {"Ctrl+S Del wait:20 Space wait:30 Space wait:4", {16, 32, 64, 80}},
        // At 2 ticks: paused after 4, resumed at 55.
        {"Ctrl+S Ins Ins wait:3 Space wait:51 Space wait:4", {2, 4, 56, 58, 60}},
        // Space is known by its character.
        {"Ctrl+S wait:20 key:0020 wait:30 key:0020 wait:4", {8, 16, 24, 56, 64}},
        // Resuming goes straight to the wait: Del, typed at once, is seen
        // after the step at 56.
        {"Ctrl+S wait:20 Space wait:30 Space Del wait:12", {8, 16, 24, 56, 64, 80}},
    };
    for (auto c : cases) {
        auto run = run_recorded(package, c.keys);
        EXPECT_EQ(run.pc().step_ticks(), c.steps) << c.keys;
        EXPECT_EQ(run.screen.state().top_line, static_cast<std::int16_t>(c.steps.size())) << c.keys;
    }
}

// What a key does that ends a run: the run stops after the step during whose
// wait the key came, the status row is brought up to date, and the command
// loop takes the key.
TEST(AutoScrollEnd, AnyOtherKeyEndsTheRunAndThenActs) {
    auto package = doc(numbered_lines(200));
    struct Case {
        const char* keys;
        std::int16_t top_line;
        const char* row;  // the status row's Row digits
        std::uint8_t direct_video;
    } cases[] = {
        {"Ctrl+S wait:20 PgDn", 26, "0027", 0},
        {"Ctrl+S wait:20 Up", 2, "0003", 0},
        {"Ctrl+S wait:20 Enter", 3, "0004", 0},  // maps to nothing: dropped
        {"Ctrl+S wait:20 \"S\"", 3, "0004", 1},   // switches the output path
        {"Ctrl+S wait:20 Ctrl+S wait:10", 4, "0004", 0},  // a new run: one step at 32
        {"PgDn \"U\" wait:20 Down", 21, "0022", 0},
        {"Ctrl+S wait:20 Space wait:10 PgDn", 26, "0027", 0},  // during the pause
        {"Ctrl+S wait:20 Space wait:10 Ins", 3, "0004", 0},    // not Ins there
        {"Ctrl+S wait:20 Space wait:10 Del", 3, "0004", 0},
    };
    for (auto c : cases) {
        auto run = run_recorded(package, c.keys);
        const auto& s = run.screen;
        EXPECT_EQ(s.state().top_line, c.top_line) << c.keys;
        EXPECT_EQ(s.status().substr(67, 4), c.row) << c.keys;
        EXPECT_EQ(s.state().scroll_request, scroll_none) << c.keys;
        EXPECT_EQ(s.state().direct_video, c.direct_video) << c.keys;
        EXPECT_TRUE(s.waiting()) << c.keys;
    }
    // Esc ends the run and then the program.
    auto run = run_recorded(package, "Ctrl+S wait:20 Esc");
    EXPECT_TRUE(run.screen.ended());
    EXPECT_EQ(run.screen.state().top_line, 3);
    EXPECT_EQ(run.screen.row(24), "");
    EXPECT_EQ(run.screen.attribute(24, 0), 0x17);
}

TEST(AutoScrollEnd, AtTheEndsOfTheDocument) {
    auto package = doc(numbered_lines(30));  // the last full page starts at 7
    // Forward: seven steps, then it waits without moving or updating the
    // status row until a key.
    auto idle = run_recorded(package, "Ctrl+S wait:200");
    EXPECT_EQ(idle.pc().step_ticks(), multiples(8, 8, 56));
    EXPECT_EQ(idle.screen.state().top_line, 7);
    EXPECT_EQ(idle.screen.status().substr(63), "Row=0001,Col=001");
    EXPECT_TRUE(idle.pc().status_draw_ticks == Ticks{0});
    auto after_key = run_recorded(package, "Ctrl+S wait:200 PgUp");
    EXPECT_EQ(after_key.screen.state().top_line, 0);
    // Backward: it stops by itself at line 0 and shows row 1.
    auto back = run_recorded(package, "Down Down Down \"U\" wait:100");
    EXPECT_EQ(back.pc().step_ticks(), (Ticks{0, 0, 0, 8, 16, 24}));  // the Downs, then the run
    EXPECT_EQ(back.pc().count(Op::down), 3u);
    EXPECT_EQ(back.screen.state().top_line, 0);
    EXPECT_EQ(back.screen.status().substr(63), "Row=0001,Col=001");
    EXPECT_EQ(back.pc().status_draw_ticks.back(), 32u);  // the step due at 32 found line 0
    EXPECT_EQ(back.screen.state().scroll_request, scroll_none);
    EXPECT_TRUE(back.screen.run.pc->video_memory() == redrawn_at(package, 0, 0));
    // U at the top ends after one wait, without a step.
    auto top = run_recorded(package, "\"U\" wait:20");
    EXPECT_TRUE(top.pc().step_ticks().empty());
    EXPECT_EQ(top.pc().status_draw_ticks, (Ticks{0, 8}));
}

TEST(AutoScrollEnd, TenLinesInEightyTicksOnTheHintSheet) {
    const DocumentPackage& sheet = carried_package();
    auto run = run_recorded(sheet, "Ctrl+S wait:80");
    EXPECT_EQ(run.pc().step_ticks(), multiples(8, 8, 80));
    EXPECT_EQ(run.screen.state().top_line, 10);
    // The text area is what a redraw at line 10 shows; the status row waits
    // for the end of the run.
    auto redrawn = redrawn_at(sheet, 10, 0);
    auto shown = run.screen.run.pc->video_memory();
    EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 24 * 160, redrawn.begin()));
    EXPECT_EQ(run.screen.status().substr(63), "Row=0001,Col=001");
}

// Characters that stand in for the document's commands: when the viewer
// writes one of them, the PC sets what the command would set.
constexpr char forward_mark = '\xF1';   // as "~/S"
constexpr char backward_mark = '\xF2';  // as "~/B"
constexpr char top_mark = '\xF3';       // as "~/Z"
constexpr char quit_mark = '\xF4';      // as "~/Q"
constexpr char lock_mark = '\xF5';      // as "~/P"

void stand_in_for_commands(RecordingPc& pc) {
    pc.on_character(forward_mark, [](ViewState& s) { s.scroll_request = scroll_forward; });
    pc.on_character(backward_mark, [](ViewState& s) { s.scroll_request = scroll_backward; });
    pc.on_character(top_mark, [](ViewState& s) { s.scroll_request = scroll_to_top; });
    pc.on_character(quit_mark, [](ViewState& s) { s.quit_requested = 0xFF; });
    pc.on_character(lock_mark, [](ViewState& s) { s.keys_locked = 1; });
}

// 100 lines "line i", with the mark at the end of the lines given.
DocumentPackage marked(std::initializer_list<std::pair<int, char>> marks) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "line " + std::to_string(i);
        for (auto [line, mark] : marks)
            if (line == i) text += mark;
        text += '\n';
    }
    return doc(text);
}

struct StepRecord {
    std::vector<Op> ops;
    Ticks ticks;
};

StepRecord steps_of(const RecordingPc& pc) {
    StepRecord r;
    for (auto w : pc.window_ops)
        if (w.op != Op::clear) {
            r.ops.push_back(w.op);
            r.ticks.push_back(w.tick);
        }
    return r;
}

std::vector<Op> repeated_op(Op op, std::size_t n) { return std::vector<Op>(n, op); }

template <typename T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AutoScrollRequests, ABackwardRequestTurnsAForwardRunAtEightTicks) {
    // Line 30 comes onto row 23 with the eighth step, at tick 8.
    auto run = run_recorded(marked({{30, backward_mark}}), "Ctrl+S Ins Ins Ins wait:100",
                            stand_in_for_commands);
    auto steps = steps_of(run.pc());
    EXPECT_EQ(steps.ops, joined(repeated_op(Op::up, 8), repeated_op(Op::down, 8)));
    EXPECT_EQ(steps.ticks, joined(multiples(1, 1, 8), multiples(8, 16, 72)));
    EXPECT_EQ(run.screen.state().top_line, 0);
    // At the top the request, still set, starts run after run, each waiting
    // 8 ticks, until a key.
    EXPECT_EQ(run.screen.state().scroll_request, scroll_backward);
    auto status = run.pc().status_draw_ticks;
    EXPECT_EQ(Ticks(status.begin(), status.begin() + 4), (Ticks{0, 8, 80, 88}));
    EXPECT_EQ(status.back(), 104u);
}

TEST(AutoScrollRequests, AForwardRequestTurnsABackwardRun) {
    // From the last page (77) back to line 70, which asks for forward.
    auto run = run_recorded(marked({{70, forward_mark}}), "End \"U\" wait:120",
                            stand_in_for_commands);
    auto steps = steps_of(run.pc());
    EXPECT_EQ(steps.ops, joined(repeated_op(Op::down, 7), repeated_op(Op::up, 7)));
    EXPECT_EQ(steps.ticks, multiples(8, 8, 112));
    EXPECT_EQ(run.screen.state().top_line, 77);
    EXPECT_EQ(run.screen.state().scroll_request, scroll_forward);
}

TEST(AutoScrollRequests, ItsOwnRequestLetsARunGoOn) {
    auto run = run_recorded(marked({{30, forward_mark}}), "Ctrl+S wait:100", stand_in_for_commands);
    EXPECT_EQ(run.pc().step_ticks(), multiples(8, 8, 104));
    EXPECT_EQ(run.pc().status_draw_ticks, Ticks{0});  // never ended on the way
    EXPECT_EQ(run.screen.state().scroll_request, scroll_forward);
}

TEST(AutoScrollRequests, AGoToTopRequestEndsTheRunWithAJumpToTheTop) {
    auto run = run_recorded(marked({{30, top_mark}}), "Ctrl+S wait:100", stand_in_for_commands);
    EXPECT_EQ(run.pc().step_ticks(), multiples(8, 8, 64));
    EXPECT_EQ(run.pc().window_ops.back().op, Op::clear);
    EXPECT_EQ(run.pc().status_draw_ticks, (Ticks{0, 64, 64}));  // the run's end, the redraw
    EXPECT_EQ(run.screen.state().top_line, 0);
    EXPECT_EQ(run.screen.state().scroll_request, scroll_none);
}

TEST(AutoScrollRequests, ARequestOnTheFirstPageStartsARunFromTheLoopHead) {
    // No key starts it: the request that the first redraw left does.
    auto run = run_recorded(marked({{5, forward_mark}}), "wait:36 PgDn", stand_in_for_commands);
    EXPECT_EQ(run.pc().step_ticks(), multiples(8, 8, 40));
    EXPECT_EQ(run.screen.state().top_line, 28);
    EXPECT_EQ(run.screen.state().scroll_request, scroll_none);
    // Backward from the top: run after run waits there and ends. Del slows
    // the one that takes it to 16 ticks; the next starts again at 8. PgDn
    // ends the last one and pages.
    auto back = run_recorded(marked({{5, backward_mark}}), "wait:10 Del wait:30 PgDn",
                             stand_in_for_commands);
    EXPECT_TRUE(back.pc().step_ticks().empty());
    EXPECT_EQ(back.pc().status_draw_ticks, (Ticks{0, 8, 16, 32, 40, 48, 48, 48}));
    EXPECT_EQ(back.screen.state().top_line, 23);
    EXPECT_EQ(back.screen.state().scroll_request, scroll_none);
}

TEST(AutoScrollRequests, AQuitRequestTakesEffectWhenTheRunEnds) {
    auto run = run_recorded(marked({{30, quit_mark}}), "Ctrl+S wait:100 Down", stand_in_for_commands);
    const auto& s = run.screen;
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.state().top_line, 13);  // Down was not taken
    EXPECT_EQ(s.row(18), "line 30\xF4");
    for (int r = 19; r <= 23; ++r) EXPECT_EQ(s.row(r), "") << r;  // brought in blank
    EXPECT_EQ(s.row(24), "");  // the status row cleared by the end
}

TEST(AutoScrollRequests, LockedKeysStillPaceAndEndARun) {
    // The lock comes with line 30 at tick 64; Ins still quickens the run and
    // PgDn still ends it, and is then dropped; Esc ends the program.
    auto run = run_recorded(marked({{30, lock_mark}}), "Ctrl+S wait:70 Ins wait:10 PgDn Esc",
                            stand_in_for_commands);
    EXPECT_EQ(run.pc().step_ticks(), joined(multiples(8, 8, 72), Ticks{76, 80, 84}));
    EXPECT_TRUE(run.screen.ended());
    EXPECT_EQ(run.screen.state().top_line, 12);
}

// Runs driven on a viewer directly, without the command loop.
struct DirectRun {
    RecordingPc pc;
    Viewer v;
    explicit DirectRun(const DocumentPackage& p, const char* keys)
        : pc(*parse_key_script(keys).value), v(pc, p) {
        pc.viewer = &v;
    }
};

TEST(AutoScrollRuns, EndAtTheStatusUpdateWithTheKeyLeftInTheBuffer) {
    auto package = doc(numbered_lines(100));
    DirectRun run(package, "wait:20 PgDn");
    run.v.view.scroll_request = scroll_forward;  // as the loop head leaves it
    EXPECT_EQ(auto_scroll(run.v, ScrollDirection::forward), Resume::status_update);
    EXPECT_EQ(run.v.view.top_line, 3);
    EXPECT_EQ(run.v.view.scroll_request, scroll_none);
    EXPECT_EQ(run.v.auto_scroll_direction, 0);
    EXPECT_EQ(run.pc.key_waiting(), keys::page_down);
}

TEST(AutoScrollRuns, EndWithTheRequestLeftForTheLoopHead) {
    auto package = doc(numbered_lines(100));
    struct Case {
        ScrollDirection direction;
        std::uint8_t set_by_line;
        std::uint8_t auto_scroll_direction;
    } cases[] = {
        {ScrollDirection::forward, scroll_backward, 0},
        {ScrollDirection::forward, scroll_to_top, 0},
        {ScrollDirection::backward, scroll_forward, 1},
        {ScrollDirection::backward, scroll_to_top, 1},
    };
    for (auto c : cases) {
        DirectRun run(package, "wait:100");
        run.v.view.top_line = 50;
        run.pc.on_character('5', [&](ViewState& s) { s.scroll_request = c.set_by_line; });
        // Forward brings in line 73 (no 5), then 74, 75 (with one); backward
        // brings in 49, 48, ... 45.
        EXPECT_EQ(auto_scroll(run.v, c.direction), Resume::status_update);
        EXPECT_EQ(run.v.view.scroll_request, c.set_by_line);
        EXPECT_EQ(run.v.auto_scroll_direction, c.auto_scroll_direction);
        EXPECT_EQ(run.v.view.top_line, c.direction == ScrollDirection::forward ? 53 : 45);
        EXPECT_EQ(run.pc.step_ticks().size(), c.direction == ScrollDirection::forward ? 3u : 5u);
    }
}

}  // namespace
}  // namespace folivex
