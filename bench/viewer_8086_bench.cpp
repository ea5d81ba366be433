// Benchmark of the real-mode viewer on the 8086 engine: the instructions the
// executable's own code runs for a full redraw, a one-line scroll and a key
// of the 10,000-key script on the largest document, on both output paths;
// the wall time of that script on each engine, in this process; and a
// search for a text that is nowhere (every byte scanned, its prompt typed)
// on each engine. Each figure is a difference of two runs, so the
// start-up's share drops out.
//
//   build/viewer_8086_bench
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_documents.hpp"
#include "bench_table.hpp"
#include "document/make_package.hpp"
#include "run/headless_run.hpp"

namespace {

using namespace folivex;

struct Measured {
    std::uint64_t instructions = 0;
    double seconds = 0;
};

Measured run(Engine engine, const DocumentPackage& package, const std::string& keys) {
    auto script = parse_key_script(keys);
    if (!script) {
        std::fprintf(stderr, "%s\n", script.error.c_str());
        std::exit(1);
    }
    auto start = std::chrono::steady_clock::now();
    auto ran = run_headless(engine, package, std::make_unique<VirtualPc>(*script.value));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ran) {
        std::fprintf(stderr, "%s\n", ran.error.c_str());
        std::exit(1);
    }
    return {ran.value->instructions, seconds};
}

std::string repeated(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key + ' ';
    return s;
}

// The instructions each of n keys adds to the run of `before`.
double per_key(const DocumentPackage& package, const std::string& before, const std::string& key, int n) {
    auto base = run(Engine::cpu8086, package, before);
    auto more = run(Engine::cpu8086, package, before + ' ' + repeated(key, n));
    return static_cast<double>(more.instructions - base.instructions) / n;
}

}  // namespace

int main() {
    std::string text = bench::largest_document();
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                             "The largest document", 0x1F);
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error.c_str());
        return 1;
    }
    const DocumentPackage& package = *made.value;
    std::printf("The document: %zu bytes of text in %u lines.\n\n", text.size(), package.line_entries() - 1u);

    const int n = 200;
    bench::Table paths({"the real-mode viewer's instructions", "a full redraw", "a one-line scroll"});
    for (const char* path : {"BIOS", "direct"}) {
        std::string to_path = std::string(path) == "direct" ? "\"s\"" : "";
        // PgDn redraws the whole screen; Down from the top scrolls one line.
        double redraw = per_key(package, to_path + " PgDn", "PgDn", n);
        double scroll = per_key(package, to_path, "Down", n);
        paths.row({std::string("the ") + path + " path", bench::number(redraw, 0), bench::number(scroll, 0)});
    }
    paths.print();

    std::string script = bench::key_script(10'000);
    auto empty = run(Engine::cpu8086, package, "");
    auto cpu = run(Engine::cpu8086, package, script);
    auto cpp = run(Engine::cpp, package, script);
    bench::Table keys({"the 10,000-key script, in this process", "instructions, millions", "instructions a key",
                       "wall time, s"});
    keys.row({"the 8086 engine", bench::number(static_cast<double>(cpu.instructions) / 1e6, 1),
              bench::number(static_cast<double>(cpu.instructions - empty.instructions) / 10'000, 0),
              bench::number(cpu.seconds, 2)});
    keys.row({"the C++ viewer", "-", "-", bench::number(cpp.seconds, 3)});
    keys.print();

    const int searches = 50;
    std::string search = repeated("\"F\" \"zqxj\" Enter", searches);
    bench::Table find({"a search for absent text, with its prompt", "instructions", "time, ms", "a byte of text, ns"});
    for (Engine engine : {Engine::cpu8086, Engine::cpp}) {
        auto none = run(engine, package, "");
        auto all = run(engine, package, search);
        double seconds = (all.seconds - none.seconds) / searches;
        find.row({engine == Engine::cpp ? "the C++ viewer" : "the 8086 engine",
                  engine == Engine::cpp ? "-"
                                        : bench::number(static_cast<double>(all.instructions - none.instructions) /
                                                            searches, 0),
                  bench::number(seconds * 1e3, 3), bench::number(seconds * 1e9 / static_cast<double>(text.size()), 2)});
    }
    find.print();
    return 0;
}
