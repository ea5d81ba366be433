// A headless run: the viewer on the virtual PC with a key script, and what
// the screen shows at the end, in the form `folivex play` prints.
#pragma once

#include <memory>
#include <string>

#include "frame/document_package.hpp"
#include "frame/view_state.hpp"
#include "pc/headless/virtual_pc.hpp"

namespace folivex {

struct HeadlessRun {
    enum class End { ended, waiting, stuck };

    std::unique_ptr<VirtualPc> pc;
    ViewState view;  // as the viewer left it
    End end = End::waiting;
};

// Runs the viewer until the program ends or the script is used up.
HeadlessRun run_headless(const DocumentPackage&, KeyScript, std::uint8_t mode = 3);
// The same on a virtual PC made by the caller (files, printers, environment).
HeadlessRun run_headless(const DocumentPackage&, std::unique_ptr<VirtualPc>);

struct ReportOptions {
    bool attributes = false;
    bool state = false;
};

// The screen rows as code page 437 glyphs, the attributes if asked, the
// cursor, the programs started, the end, and the view state if asked.
std::string report(const HeadlessRun&, const ReportOptions&);

}  // namespace folivex
