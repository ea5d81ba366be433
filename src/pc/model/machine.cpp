/*
 * Wires the services of one PC to a shared model and call counter, and passes run-wide settings on
 * to the services that apply them.
 */
#include "pc/model/machine.hpp"

namespace folivex {

// Members are built in the order the class declares them, whatever the order here, so video must
// stay declared before the console that takes it.
Machine::Machine(std::uint8_t mode, const MachineParts& parts)
    : model(mode),
      video(model, calls, guard),
      keyboard(model, calls, guard, parts.keys),
      clock(model, calls, parts.ticks),
      console(model, video, calls),
      files(calls, parts.printers),
      programs(model, calls, parts.programs) {}

void Machine::set_limits(const RunLimits& limits) {
    files.set_limits(limits);
    programs.set_run_limit(limits.recorded_runs);
    trace.set_limit(limits.trace_bytes);
}

void Machine::run_untrusted_code() {
    files.set_names(FileNames::dos);
    programs.set_untrusted(true);
    guard.set_limit(0);
}

void Machine::start_program(const std::string& dos_name, const std::string& host_file) {
    programs.set_program("C:\\" + dos_name);
    if (!host_file.empty()) files.protect_program_file(host_file);
}

}  // namespace folivex
