// Pictures of a headless run: what the picture library is given of the
// virtual PC. The screen at the end of the run, and the animation of the
// screens it showed, one frame for every keyboard call that found the screen
// changed (each key the viewer reads, each auto-scroll step), kept whole or
// handed on frame by frame as the run goes.
#pragma once

#include <functional>

#include "run/headless_run.hpp"
#include "picture/animation_recorder.hpp"
#include "picture/text_screen.hpp"

namespace folivex {

struct RecordedRun {
    HeadlessRun run;
    picture::TextScreen last;       // what the screen shows at the end
    picture::Animation animation;   // how it came to show it; empty when handed on
};

// The run on a virtual PC of its own; `prepare`, when given, sets up its
// machine first (the program it stands for).
using Prepare = std::function<void(Machine&)>;
RecordedRun run_recorded(const DocumentPackage&, KeyScript, std::uint8_t mode, const Prepare& prepare = nullptr);
// The same, each frame handed to `frames` as soon as its time is known.
RecordedRun run_recorded(const DocumentPackage&, KeyScript, std::uint8_t mode,
                         const picture::AnimationRecorder::Sink& frames, const Prepare& prepare = nullptr);

}  // namespace folivex
