/*
 * Runs a document with no one at the keys and reports how it ended as text. The run_headless
 * overloads lead to either the C++ viewer or the 8086 engine, and both leave the same HeadlessRun:
 * the way it ended, the view state and the PC itself. report reads the screen, cursor, bells and
 * started programs from that PC, so run.pc must be set.
 */
#include "run/headless_run.hpp"

#include <cstdio>

#include "document/image.hpp"
#include "document/image_state.hpp"
#include "pc/cpu/mz_loader.hpp"
#include "base/code_page_437.hpp"

namespace folivex {

HeadlessRun::End headless_end(PowerEnd end) {
    switch (end) {
    case PowerEnd::program_ended: return HeadlessRun::End::ended;
    case PowerEnd::stuck: return HeadlessRun::End::stuck;
    // A machine switched off counts as waiting, not as ended.
    case PowerEnd::switched_off: break;
    }
    return HeadlessRun::End::waiting;
}

HeadlessRun run_headless(const DocumentPackage& package, KeyScript script, std::uint8_t mode) {
    return run_headless(package, std::make_unique<VirtualPc>(std::move(script), mode));
}

HeadlessRun run_headless(const DocumentPackage& package, std::unique_ptr<VirtualPc> pc) {
    HeadlessRun run;
    Viewer viewer(*pc, package);
    run.end = headless_end(run_viewer(viewer));
    run.view = viewer.view;
    // Only the pointer moves; the VirtualPc stays where it is, so the viewer's reference to it
    // holds until the viewer goes.
    run.pc = std::move(pc);
    return run;
}

Checked<HeadlessRun> run_headless(const ExecutableImage& image, std::unique_ptr<VirtualPc> pc,
                                  CpuLimits limits) {
    Machine& machine = pc->machine();
    machine.run_untrusted_code();
    machine.programs.set_program("C:\\" + image.name);
    auto start = load_executable(machine, image.file);
    if (!start) return start.failure();

    HeadlessRun run;
    Cpu8086 cpu(machine, *start.value, limits);
    CpuEnd end;
    run.end = headless_end(until_switched_off([&] { end = cpu.run(); }));
    // PowerEnd has no value for a processor that gave up, so `ended` covers that case too until
    // end.ended tells them apart. run.end is tested first, so `end` is not consulted after a
    // waiting or stuck run.
    if (run.end == HeadlessRun::End::ended && !end.ended) {
        run.end = HeadlessRun::End::stopped;
        run.stop = end.stop;
    }
    run.instructions = cpu.instructions();
    auto memory = machine.model.memory();
    // The view state is read from the 64 KB that start at the program's segment, as the run left
    // them.
    run.view = view_state_in_image(memory.subspan(PcModel::linear(DosPrograms::program_segment, 0), 0x10000));
    run.pc = std::move(pc);
    return {std::move(run), {}};
}

Checked<HeadlessRun> run_headless(Engine engine, const DocumentPackage& package, std::unique_ptr<VirtualPc> pc,
                                  CpuLimits limits) {
    // The limits bind only the 8086 engine; the C++ viewer runs without them.
    if (engine == Engine::cpp) return {run_headless(package, std::move(pc)), {}};
    auto file = make_executable(package, std::span<const std::uint8_t>{});
    if (!file) return file.failure();
    return run_headless(ExecutableImage{std::move(*file.value)}, std::move(pc), limits);
}

std::string report(const HeadlessRun& run, const ReportOptions& options) {
    const VirtualPc& pc = *run.pc;
    std::string out;
    for (int r = 0; r < screen_rows; ++r) {
        for (int c = 0; c < screen_columns; ++c) append_utf8(out, code_page_437[pc.character_at(r, c)]);
        out += '\n';
    }
    if (options.attributes) {
        // Two hex digits and the closing zero.
        char hex[3];
        for (int r = 0; r < screen_rows; ++r) {
            for (int c = 0; c < screen_columns; ++c) {
                std::snprintf(hex, sizeof hex, "%02X", pc.attribute_at(r, c));
                out += hex;
            }
            out += '\n';
        }
    }
    out += "cursor " + std::to_string(pc.cursor().row) + ' ' + std::to_string(pc.cursor().column) + '\n';
    if (pc.bells()) out += "bell " + std::to_string(pc.bells()) + '\n';
    // A program's name and command line are the document's bytes: each
    // control character goes out in its caret form (^J, ^[), every other
    // byte as the glyph the screen shows for it, so that nothing a document
    // runs acts on the terminal that shows the report.
    auto shown = [&out](const std::string& bytes) {
        // The bytes are taken as unsigned so that those from 80h up index the upper half of the
        // code page table and not below its start.
        for (unsigned char b : bytes) {
            if (b < 0x20 || b == 0x7F) {
                out += '^';
                // Flipping bit 6 gives the caret letter: 0Ah becomes 4Ah, 'J', and 7Fh becomes
                // 3Fh, '?'.
                out += static_cast<char>(b ^ 0x40);
            } else {
                append_utf8(out, code_page_437[b]);
            }
        }
    };
    for (const auto& r : pc.runs()) {
        out += "run ";
        shown(r.path);
        out += ' ';
        shown(r.tail);
        out += '\n';
    }
    switch (run.end) {
    // A program that ended without a return code is reported as "ended 0".
    case HeadlessRun::End::ended: out += "ended " + std::to_string(pc.return_code().value_or(0)) + '\n'; break;
    case HeadlessRun::End::waiting: out += "waiting\n"; break;
    case HeadlessRun::End::stuck: out += "stuck\n"; break;
    case HeadlessRun::End::stopped: out += "stopped: " + run.stop + '\n'; break;
    }
    if (options.state)
        for_each_field(run.view, [&](const char* name, auto value) {
            out += std::string(name) + ' ' + std::to_string(+value) + '\n';
        });
    return out;
}

}  // namespace folivex
