// folivex play: a document on the virtual PC with a key script, run by the
// C++ viewer or by the 8086 engine; prints what the screen shows. Exit
// status 0 when the run ended, waited for a key or got stuck, 2 for bad
// input, 3 when the 8086 engine stopped the program.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "cli/command.hpp"
#include "cli/run_options.hpp"
#include "document/safe_write.hpp"
#include "posix/folder_files.hpp"
#include "run/headless_run.hpp"

namespace folivex::cli {

namespace {

constexpr int stopped_status = 3;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What the printers received goes to LPT1.PRN and LPT2.PRN in the
// working folder, as files of the folder's own: never through a link.
std::optional<std::string> write_printer_files(const HeadlessRun& run) {
    int folder = -1;
    std::optional<std::string> error;
    for (int printer = 1; printer <= 2 && !error; ++printer) {
        const auto& bytes = run.pc->printer_output(printer);
        if (bytes.empty()) continue;
        if (folder < 0 && (folder = open_folder("")) < 0) return "cannot open the working folder";
        error = write_own_file(folder, "LPT" + std::to_string(printer) + ".PRN", bytes);
    }
    if (folder >= 0) ::close(folder);
    return error;
}

struct PlayOptions {
    RunOptions run;
    ReportOptions report;
    std::string trace_file;
};

int play(PlayOptions& o) {
    if (auto why = o.run.check()) return fail(*why);
    RunOptions& run_options = o.run;
    const std::string& trace_file = o.trace_file;
    auto script = run_options.script();
    if (!script) return fail(script.error);
    auto pc = std::make_unique<VirtualPc>(std::move(*script.value), run_options.mode);
    if (!trace_file.empty()) pc->machine().trace.start();

    const DocumentArgument& document = run_options.document;
    HeadlessRun run;
    if (document.engine == Engine::cpp) {
        auto package = document.open();
        if (!package) return fail(package.error);
        run = run_headless(*package.value, std::move(pc));
    } else {
        auto image = document.executable();
        if (!image) return fail(image.error);
        auto ran = run_headless(*image.value, std::move(pc));
        if (!ran) return fail(ran.error);
        run = std::move(*ran.value);
    }
    std::string out = report(run, o.report);
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (auto error = write_printer_files(run)) return fail(*error);
    if (!trace_file.empty())
        if (auto error = write_file_safely(trace_file, bytes_of(run.pc->machine().trace.text())))
            return fail(*error);
    return run.end == HeadlessRun::End::stopped ? stopped_status : 0;
}

}  // namespace

Run define_play(CLI::App& app) {
    auto o = std::make_shared<PlayOptions>();
    o->run.add_to(app, true);
    app.add_flag("--attributes", o->report.attributes, "print the attribute bytes of each row in hex as well");
    app.add_flag("--state", o->report.state, "print the view state as NAME VALUE lines as well");
    app.add_option("--trace", o->trace_file, "write one line for every BIOS and DOS service call to a file");
    return [o] { return play(*o); };
}

}  // namespace folivex::cli
