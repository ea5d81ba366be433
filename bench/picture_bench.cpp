// What pictures of the screen cost: one PNG of the hint sheet's first screen,
// GIFs of 1,000 frames (the keys of a script, each screen held 2 ticks), and
// the size of a GIF of 30 seconds of auto-scroll through the hint sheet.
// Prints figures and asserts nothing about time. Optional argument: repeats.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_table.hpp"
#include "document/carried_document.hpp"
#include "picture/gif_writer.hpp"
#include "picture/png_writer.hpp"
#include "run/picture_capture.hpp"

using namespace folivex;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

RecordedRun recorded(const std::string& keys) {
    auto script = parse_key_script(keys);
    if (!script) {
        std::fprintf(stderr, "%s\n", script.error.c_str());
        std::exit(2);
    }
    return run_recorded(carried_package(), *script.value, 3);
}

std::string repeated(const std::string& key, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += key + " wait:2 ";
    return s;
}

// The best of `repeats` runs of a GIF, with its size and frame count.
void gif_figures(bench::Table& table, const char* what, const std::string& keys, int repeats) {
    RecordedRun run = recorded(keys);
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        size = picture::gif_bytes(run.animation, {}).size();
        best = std::min(best, seconds_since(start));
    }
    table.row({what, std::to_string(run.animation.size()), bench::number(best * 1000, 0), std::to_string(size)});
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    bench::Table table({"picture of the hint sheet, best of " + std::to_string(repeats), "screens", "time, ms",
                        "size, bytes"});

    RecordedRun first = recorded("");
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < repeats * 20; ++i) {
        auto start = Clock::now();
        size = picture::png_bytes(picture::render_screen(first.last, {})).size();
        best = std::min(best, seconds_since(start));
    }
    table.row({"PNG of the first screen", "1", bench::number(best * 1000, 2), std::to_string(size)});

    // Down and Up scroll one line a key, PgDn and PgUp change every row.
    gif_figures(table, "GIF, 1,000 keys of Down and Up",
                repeated("Down", 250) + repeated("Up", 250) + repeated("Down", 250) + repeated("Up", 250),
                repeats);
    gif_figures(table, "GIF, 1,000 keys of PgDn and PgUp",
                [] {
                    std::string keys;
                    for (int i = 0; i < 50; ++i) keys += repeated("PgDn", 10) + repeated("PgUp", 10);
                    return keys;
                }(),
                repeats);
    // 30 seconds at 18.2 ticks a second.
    gif_figures(table, "GIF, 30 s of auto-scroll (`Ctrl+S wait:546`)", "Ctrl+S wait:546", repeats);
    table.print();
    return 0;
}
