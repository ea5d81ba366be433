/*
 * Runs the viewer or an executable image on a terminal PC and reports the outcome as a
 * TerminalRunEnd. Both entry points pass their program as a callable to guarded, which keeps a
 * normal return's result and translates a switch-off or a standard exception.
 */
#include "run/terminal_run.hpp"

#include <exception>

#include "pc/cpu/mz_loader.hpp"
#include "run/power_switch.hpp"

namespace folivex {

namespace {

constexpr const char* reader_stop = "by the reader, a second or more after the program last asked for a key";

// Runs `program`, turning the ways a run can end into a TerminalRunEnd.
template <typename Program>
TerminalRunEnd guarded(TerminalPc& pc, Program program) {
    using Kind = TerminalRunEnd::Kind;
    TerminalRunEnd end;
    try {
        switch (until_switched_off([&] { end = program(); })) {
        case PowerEnd::program_ended: return end;
        case PowerEnd::switched_off:
            // MachineStopped left the program before end was assigned, so the result is built
            // here.
            end = pc.stopped_by_reader() ? TerminalRunEnd{Kind::stopped, reader_stop}
                                         : TerminalRunEnd{Kind::switched_off, {}};
            break;
        case PowerEnd::stuck: end = {Kind::stuck, {}}; break;
        }
    } catch (const std::exception& e) {
        return {Kind::failed, e.what()};
    }
    // Only switched_off and stuck get here; a normal end and a failure have already returned.
    pc.power_off();
    return end;
}

}  // namespace

TerminalRunEnd run_in_terminal(TerminalPc& pc, const DocumentPackage& package) {
    return guarded(pc, [&] {
        Viewer viewer(pc, package);
        start_viewer(viewer);
        return TerminalRunEnd{};
    });
}

TerminalRunEnd run_in_terminal(TerminalPc& pc, const ExecutableImage& image, CpuLimits limits) {
    using Kind = TerminalRunEnd::Kind;
    Machine& machine = pc.machine();
    machine.run_untrusted_code();
    machine.programs.set_program("C:\\" + image.name);
    auto start = load_executable(machine, image.file);
    // A load failure returns before guarded, so the engine has not started.
    if (!start) return {Kind::failed, start.error};
    return guarded(pc, [&] {
        Cpu8086 cpu(machine, *start.value, limits);
        CpuEnd end = cpu.run();
        // An engine stop is an ordinary return, so guarded hands it back through program_ended.
        return end.ended ? TerminalRunEnd{} : TerminalRunEnd{Kind::stopped, end.stop};
    });
}

}  // namespace folivex
