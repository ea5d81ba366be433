// A headless run: a program on the virtual PC with a key script, and what
// the screen shows at the end, in the form `folivex play` prints. The
// program is the C++ viewer on a document package, or an executable image
// whose own code the 8086 engine runs. Either way the same machine serves
// it, so a document and a key script give the same run on both engines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/checked.hpp"
#include "viewer/core/document_package.hpp"
#include "viewer/core/view_state.hpp"
#include "pc/cpu/cpu_8086.hpp"
#include "pc/headless/virtual_pc.hpp"
#include "run/engine.hpp"
#include "run/power_switch.hpp"

namespace folivex {

struct HeadlessRun {
    enum class End { ended, waiting, stuck, stopped };

    std::unique_ptr<VirtualPc> pc;
    ViewState view;  // as the program left it
    End end = End::waiting;
    std::string stop;                // End::stopped: what stopped the 8086 engine, and where
    std::uint64_t instructions = 0;  // run by the 8086 engine
};

// How a run ended that no engine stopped: a machine switched off under
// the program was waiting for a key that the script no longer gives.
HeadlessRun::End headless_end(PowerEnd);

// The C++ viewer, until the program ends or the script is used up.
HeadlessRun run_headless(const DocumentPackage&, KeyScript, std::uint8_t mode = 3);
// The same on a virtual PC made by the caller (files, printers, environment).
HeadlessRun run_headless(const DocumentPackage&, std::unique_ptr<VirtualPc>);

// An MZ executable's own code on the 8086 engine, loaded as DOS loads it as
// C:\NAME (its name for the environment), as untrusted code: DOS names of
// the working folder only, and only the model's own COMSPEC run. The view
// state is read from the image's fixed addresses. Refused with one line
// when the file cannot be loaded.
struct ExecutableImage {
    std::vector<std::uint8_t> file;
    std::string name = "DOCUMENT.EXE";
};
Checked<HeadlessRun> run_headless(const ExecutableImage&, std::unique_ptr<VirtualPc>, CpuLimits = {});

// Either engine on one document package: the C++ viewer on the package, or
// the 8086 engine on the executable made from it (as make makes it, with no
// owner's notice). For comparing the two engines on one document and key
// script: their reports, traces and the files they wrote.
Checked<HeadlessRun> run_headless(Engine, const DocumentPackage&, std::unique_ptr<VirtualPc>, CpuLimits = {});

struct ReportOptions {
    bool attributes = false;
    bool state = false;
};

// The screen rows as code page 437 glyphs, the attributes if asked, the
// cursor, how often the bell sounded (when it did), the programs started,
// the end, and the view state if asked.
std::string report(const HeadlessRun&, const ReportOptions&);

}  // namespace folivex
