/*
 * Plays a document in the C++ viewer on a new virtual PC and feeds the screen found at each
 * keyboard call to a recorder. The overload that returns a whole animation gives the streaming one
 * a sink that appends to a local vector, then moves that vector into the result.
 */
#include "run/picture_capture.hpp"

#include "picture/animation_recorder.hpp"

namespace folivex {

namespace {

picture::TextCursor text_cursor(CursorPosition p) {
    // Row 24, column 79 still gives true in the last field; row 25 gives false.
    return {p.row, p.column, p.row < screen_rows && p.column < screen_columns};
}

}  // namespace

RecordedRun run_recorded(const DocumentPackage& package, KeyScript script, std::uint8_t mode,
                         const Prepare& prepare) {
    picture::Animation animation;
    RecordedRun recorded = run_recorded(
        package, std::move(script), mode, [&animation](const picture::AnimationFrame& f) { animation.push_back(f); },
        prepare);
    recorded.animation = std::move(animation);
    return recorded;
}

RecordedRun run_recorded(const DocumentPackage& package, KeyScript script, std::uint8_t mode,
                         const picture::AnimationRecorder::Sink& frames, const Prepare& prepare) {
    auto pc = std::make_unique<VirtualPc>(std::move(script), mode);
    if (prepare) prepare(pc->machine());
    picture::AnimationRecorder recorder(mode, frames);
    pc->watch_keyboard([&recorder](const std::array<std::uint8_t, screen_bytes>& video,
                                   CursorPosition cursor, std::uint64_t tick) {
        recorder.keyboard_call(video, text_cursor(cursor), tick);
    });
    RecordedRun recorded{run_headless(package, std::move(pc)), {}, {}};
    VirtualPc& done = *recorded.run.pc;
    // The watcher refers to the local recorder, but the machine lives on inside the returned run,
    // so it is detached before the recorder is destroyed.
    done.watch_keyboard(nullptr);
    recorded.last = recorder.finish(done.video_memory(), text_cursor(done.cursor()), done.ticks_since_start());
    return recorded;
}

}  // namespace folivex
