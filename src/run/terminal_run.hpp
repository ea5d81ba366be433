// A run in the terminal: the C++ viewer, or an executable image on the 8086
// engine, on the terminal back end until the program ends or the machine
// is switched off under it. When it is switched off (a signal, a closed
// terminal, a stuck viewer) the program is not called again: the back end
// leaves the screen as the viewer's exit would.
#pragma once

#include <string>

#include "viewer/core/document_package.hpp"
#include "pc/cpu/cpu_8086.hpp"
#include "pc/terminal/terminal_pc.hpp"
#include "run/headless_run.hpp"

namespace folivex {

struct TerminalRunEnd {
    enum class Kind { ended, switched_off, stuck, stopped, failed };
    Kind kind = Kind::ended;
    std::string message;  // stopped: what stopped the 8086 engine; failed: why
};

TerminalRunEnd run_in_terminal(TerminalPc&, const DocumentPackage&);
// The image as untrusted code, as for a headless run.
TerminalRunEnd run_in_terminal(TerminalPc&, const ExecutableImage&, CpuLimits = terminal_cpu_limits);

}  // namespace folivex
