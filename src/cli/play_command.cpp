// folivex play: a document on the virtual PC with a key script, run by the
// C++ viewer or by the 8086 engine; prints what the screen shows. Exit
// status 0 when the run ended, waited for a key or got stuck, 2 for bad
// input, 3 when the 8086 engine stopped the program.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "document/atomic_write.hpp"
#include "run/headless_run.hpp"

namespace folivex::cli {

namespace {

constexpr int stopped_status = 3;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

int play(const Arguments& args) {
    DocumentArgument document;
    ReportOptions report_options;
    std::string script_text;
    std::string trace_file;
    int mode = 3;
    ArgumentReader reader(args);
    while (const std::string* argument = reader.next()) {
        const std::string& a = *argument;
        if (document.take_option(a, reader)) {
            if (!document.error.empty()) return fail(document.error);
        } else if (a == "--keys") {
            auto v = reader.next();
            if (!v) return fail("--keys needs a script");
            script_text += ' ' + *v;
        } else if (a == "--keys-file") {
            auto v = reader.next();
            if (!v) return fail("--keys-file needs a file");
            std::ifstream in(*v, std::ios::binary);
            if (!in) return fail("cannot open key script " + *v);
            std::stringstream s;
            s << in.rdbuf();
            script_text += ' ' + s.str();
        } else if (a == "--attributes") {
            report_options.attributes = true;
        } else if (a == "--state") {
            report_options.state = true;
        } else if (a == "--trace") {
            auto v = reader.next();
            if (!v || v->empty()) return fail("--trace needs a file");
            trace_file = *v;
        } else if (a == "--mode") {
            auto v = reader.next();
            if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos ||
                v->size() > 3 || std::stoi(*v) > 255)
                return fail("--mode needs a mode number from 0 to 255");
            mode = std::stoi(*v);
        } else if (auto error = document.take_path(a, "document")) {
            return fail(*error);
        }
    }
    auto script = parse_key_script(script_text);
    if (!script) return fail(script.error);
    auto pc = std::make_unique<VirtualPc>(std::move(*script.value), static_cast<std::uint8_t>(mode));
    if (!trace_file.empty()) pc->machine().trace.start();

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
    std::string out = report(run, report_options);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // What the printers received goes to LPT1.PRN and LPT2.PRN.
    for (int printer = 1; printer <= 2; ++printer) {
        const auto& bytes = run.pc->printer_output(printer);
        if (bytes.empty()) continue;
        std::string name = "LPT" + std::to_string(printer) + ".PRN";
        if (auto error = write_file_atomically(name, bytes)) return fail(*error);
    }
    if (!trace_file.empty())
        if (auto error = write_file_atomically(trace_file, bytes_of(run.pc->machine().trace.text())))
            return fail(*error);
    return run.end == HeadlessRun::End::stopped ? stopped_status : 0;
}

const bool registered = register_subcommand(
    {"play", "play [DOCUMENT] [--title T] [--attribute HH] [--cp437] [--engine cpp|8086] [--keys SCRIPT] "
             "[--keys-file FILE] [--attributes] [--state] [--mode N] [--trace FILE]",
     play});

}  // namespace

}  // namespace folivex::cli
