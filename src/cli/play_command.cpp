// folivex play: the viewer on the virtual PC with a key script; prints what
// the screen shows.
#include <cstdio>

#include "cli/command.hpp"
#include "cli/run_options.hpp"
#include "document/atomic_write.hpp"
#include "pc/headless_run.hpp"

namespace folivex::cli {

namespace {

int play(const Arguments& args) {
    RunOptions run_options;
    ReportOptions report_options;
    ArgumentReader reader(args);
    while (const std::string* argument = reader.next()) {
        const std::string& a = *argument;
        if (run_options.take_option(a, reader)) {
            if (!run_options.error.empty()) return fail(run_options.error);
        } else if (a == "--attributes") {
            report_options.attributes = true;
        } else if (a == "--state") {
            report_options.state = true;
        } else if (auto error = run_options.document.take_path(a, "document")) {
            return fail(*error);
        }
    }
    auto script = run_options.script();
    if (!script) return fail(script.error);
    auto package = run_options.document.open();
    if (!package) return fail(package.error);
    HeadlessRun run = run_headless(*package.value, std::move(*script.value), run_options.mode);
    std::string out = report(run, report_options);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // What the printers received goes to LPT1.PRN and LPT2.PRN.
    for (int printer = 1; printer <= 2; ++printer) {
        const auto& bytes = run.pc->printer_output(printer);
        if (bytes.empty()) continue;
        std::string name = "LPT" + std::to_string(printer) + ".PRN";
        if (auto error = write_file_atomically(name, bytes)) return fail(*error);
    }
    return 0;
}

const bool registered = register_subcommand(
    {"play", "play [DOCUMENT] [--title T] [--attribute HH] [--keys SCRIPT] [--keys-file FILE] "
             "[--attributes] [--state] [--mode N]",
     play});

}  // namespace

}  // namespace folivex::cli
