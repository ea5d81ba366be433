// The one place where a run learns that the machine was switched off under
// its program: a back end throws MachineStopped from inside a service (a
// headless run whose keys are used up, a closed terminal, a viewer that
// wrote on and on without reading a key), and the code that started the
// program catches it here, never the program itself.
#pragma once

#include "viewer/frame/command_loop.hpp"
#include "viewer/core/platform.hpp"

namespace folivex {

enum class PowerEnd {
    program_ended,  // the program came to its end by itself
    switched_off,   // the machine was switched off under it
    stuck,          // switched off: the program wrote without reading a key
};

// Calls `program` (which gives back nothing) until it returns or the
// machine is switched off.
template <typename Program>
PowerEnd until_switched_off(Program&& program) {
    try {
        program();
        return PowerEnd::program_ended;
    } catch (const MachineStopped& stop) {
        return stop.stuck ? PowerEnd::stuck : PowerEnd::switched_off;
    }
}

// The C++ viewer from start_viewer on.
inline PowerEnd run_viewer(Viewer& viewer) {
    return until_switched_off([&] { start_viewer(viewer); });
}

}  // namespace folivex
