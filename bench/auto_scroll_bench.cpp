// The CPU time that an auto-scroll run over the whole of the largest document
// costs on the virtual PC, at the default pace and at the fastest and slowest
// ones, for a document of long lines and one of as many short lines as fit.
// The run busy-waits on the tick count, and a repeated read moves the
// virtual clock to the next tick, so the figure is mostly the drawing; the
// same walk done with the Down key shows what the drawing alone costs.
// Prints figures and asserts nothing about time. Optional argument: repeats.
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_table.hpp"
#include "document/make_package.hpp"
#include "pc/headless/key_script.hpp"
#include "run/headless_run.hpp"

using namespace folivex;

namespace {

// The largest package of lines of `columns` characters: as many lines as fit,
// the last one lengthened so that the package ends where the segment's room
// for it does.
DocumentPackage largest_document(std::size_t columns) {
    const std::size_t room = package_limit - text_address;  // text and line table
    const std::size_t per_line = columns + 2 + 2;           // CR LF and a table entry
    const std::size_t lines = (room - 2) / per_line;        // 2: the table's end entry
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = std::to_string(i) + ' ';
        while (line.size() < columns) line += static_cast<char>('a' + line.size() % 26);
        line.resize(columns);
        if (i + 1 == lines) line += std::string(room - 2 - lines * per_line, '+');
        text += line + "\r\n";
    }
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                             "Benchmark", 0x1F);
    if (!made) {
        std::fprintf(stderr, "package: %s\n", made.error.c_str());
        std::exit(1);
    }
    return *made.value;
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Measured {
    double seconds;        // the fastest of the repeats
    std::int16_t top_line;
    std::uint32_t ticks;   // on the virtual clock at the end
};

Measured measure(const DocumentPackage& package, const std::string& keys, int repeats) {
    Measured m{1e30, 0, 0};
    for (int i = 0; i < repeats; ++i) {
        auto script = parse_key_script(keys);
        double start = cpu_seconds();
        HeadlessRun run = run_headless(package, *script.value);
        double took = cpu_seconds() - start;
        m.seconds = std::min(m.seconds, took);
        m.top_line = run.view.top_line;
        m.ticks = run.pc->ticks();
    }
    return m;
}

void report(std::size_t columns, int repeats) {
    DocumentPackage package = largest_document(columns);
    const int steps = package.line_entries() - 24;
    std::printf("%zu bytes of text, %d lines of %zu columns, package end %04Xh: %d steps to the last page.\n\n",
                package.text.size(), package.line_entries() - 1, columns,
                static_cast<unsigned>(package.package_end()), steps);

    struct Run {
        const char* what;
        std::string keys;
    } runs[] = {
        {"auto-scroll, 8 ticks a line (the default)", "Ctrl+S wait:" + std::to_string(8 * steps)},
        {"auto-scroll, 1 tick a line", "Ctrl+S Ins Ins Ins wait:" + std::to_string(steps)},
        {"auto-scroll, 256 ticks a line", "Ctrl+S Del Del Del Del Del wait:" + std::to_string(256 * steps)},
    };
    bench::Table table({"the whole document, " + std::to_string(columns) + " columns a line", "virtual ticks",
                        "on a PC, s", "CPU, s", "us a step"});
    for (const Run& r : runs) {
        Measured m = measure(package, r.keys, repeats);
        if (m.top_line != steps) {
            std::fprintf(stderr, "%s did not reach the last page\n", r.what);
            std::exit(1);
        }
        table.row({r.what, std::to_string(m.ticks), bench::number(m.ticks / 18.2065, 0), bench::number(m.seconds, 3),
                   bench::number(m.seconds / steps * 1e6, 2)});
    }
    std::string downs;
    for (int i = 0; i < steps; ++i) downs += "Down ";
    Measured m = measure(package, downs, repeats);
    table.row({"the same walk by Down", "-", "-", bench::number(m.seconds, 3), bench::number(m.seconds / steps * 1e6, 2)});
    table.print();
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("Auto-scroll over the largest documents on the virtual PC, best of %d.\n\n", repeats);
    report(78, repeats);
    report(6, repeats);
    return 0;
}
