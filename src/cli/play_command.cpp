// folivex play: a document on the virtual PC with a key script, run by the
// C++ viewer or by the 8086 engine; prints what the screen shows. Exit
// status 0 when the run ended, waited for a key or got stuck, 2 for bad
// input, 3 when the 8086 engine stopped the program.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <memory>
#include <optional>

#include "cli/command.hpp"
#include "cli/run_options.hpp"
#include "base/safe_write.hpp"
#include "base/folder_files.hpp"
#include "run/headless_run.hpp"

namespace folivex::cli {

namespace {

constexpr int stopped_status = 3;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What the printers received goes to LPT1.PRN and LPT2.PRN in the
// working folder, as files of the folder's own: never through a link.
// One that is an input of the command is refused as every output is.
Checked<Done> write_printer_files(const HeadlessRun& run, const InputFiles& inputs) {
    int folder = -1;
    Checked<Done> written = done();
    for (int printer = 1; printer <= 2 && written; ++printer) {
        const auto& bytes = run.pc->printer_output(printer);
        if (bytes.empty()) continue;
        std::string name = "LPT" + std::to_string(printer) + ".PRN";
        if (!(written = inputs.check_output(name))) break;
        if (folder < 0 && (folder = open_folder("")) < 0) return Failure{"cannot open the working folder"};
        written = write_own_file(folder, name, bytes);
    }
    if (folder >= 0) ::close(folder);
    return written;
}

struct PlayOptions {
    RunOptions run;
    ReportOptions report;
    std::string trace_file;
};

int play(PlayOptions& o) {
    if (auto checked = o.run.check(); !checked) return fail(checked.error);
    RunOptions& run_options = o.run;
    const std::string& trace_file = o.trace_file;
    InputFiles inputs = run_options.inputs();
    // The trace's file is opened before the run, as a shell opens one.
    Checked<SafeFile> trace = trace_file.empty() ? Checked<SafeFile>{} : begin_output(trace_file, inputs);
    if (!trace_file.empty() && !trace) return fail(trace.error);
    auto script = run_options.script();
    if (!script) return fail(script.error);
    auto pc = std::make_unique<VirtualPc>(std::move(*script.value), run_options.mode);
    if (!trace_file.empty()) pc->machine().trace.start();

    const DocumentArgument& document = run_options.document;
    HeadlessRun run;
    if (document.engine == Engine::cpp) {
        auto package = document.open();
        if (!package) return fail(package.error);
        start_program(pc->machine(), document);
        run = run_headless(*package.value, std::move(pc));
    } else {
        auto image = document.executable();
        if (!image) return fail(image.error);
        start_program(pc->machine(), document);
        auto ran = run_headless(*image.value, std::move(pc));
        if (!ran) return fail(ran.error);
        run = std::move(*ran.value);
    }
    if (auto written = write_file_safely("-", bytes_of(report(run, o.report)), inputs); !written)
        return fail(written.error);
    if (auto written = write_printer_files(run, inputs); !written) return fail(written.error);
    if (trace)
        if (auto written = finish_output(*trace.value, trace_file, bytes_of(run.pc->machine().trace.text())); !written)
            return fail(written.error);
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
