// What pictures of the screen cost: one PNG of the hint sheet's first screen;
// animated GIFs of 100, 1,000 and 3,000 one-line scrolls (the keys of a
// script, each screen held 2 ticks), of 1,000 pages and of 30 seconds of
// auto-scroll, each encoded a frame at a time as `folivex shot` makes it,
// with the time a screen costs, and the peak memory of the whole run as
// `shot` runs it (writing the frames to the file as they come). Prints
// figures and asserts nothing about time or memory; the pictures' sizes are
// the README's, held there by a test. Optional argument: repeats.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_table.hpp"
#include "document/carried_document.hpp"
#include "picture/gif_writer.hpp"
#include "picture/png_writer.hpp"
#include "run/gif_capture.hpp"
#include "run/picture_capture.hpp"

using namespace folivex;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

KeyScript script_of(const std::string& keys) {
    auto script = parse_key_script(keys);
    if (!script) {
        std::fprintf(stderr, "%s\n", script.error.c_str());
        std::exit(2);
    }
    return *script.value;
}

std::string repeated(const std::string& key, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += key + " wait:2 ";
    return s;
}

// Down and Up by turns in runs of 250 (or fewer): a one-line scroll a key.
std::string scrolls(int keys) {
    std::string s;
    for (int done = 0; done < keys; done += 250) s += repeated(done / 250 % 2 ? "Up" : "Down", std::min(250, keys - done));
    return s;
}

std::string pages(int keys) {
    std::string s;
    for (int done = 0; done < keys; done += 20) s += repeated("PgDn", 10) + repeated("PgUp", 10);
    return s;
}

// The peak memory, in MB, of a child that writes the GIF of the keys to
// /dev/null as `folivex shot` writes it.
double peak_megabytes(const std::string& keys) {
    pid_t child = ::fork();
    if (child == 0) {
        auto written = write_gif_of_run(carried_package(), script_of(keys), 3, {}, "/dev/null", {});
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the GIF run failed\n");
        std::exit(2);
    }
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The best of `repeats` encodings of the run's GIF, a frame at a time into
// a sink that counts the bytes: the time a screen costs, and the size.
void gif_figures(bench::Table& table, const std::string& what, const std::string& keys, int repeats,
                 const std::string& memory) {
    RecordedRun run = run_recorded(carried_package(), script_of(keys), 3);
    double best = 1e9;
    std::size_t size = 0;  // kept, so that the encoding is not left out
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        picture::GifWriter gif({}, [&size](std::span<const std::uint8_t> b) { size += b.size(); });
        for (const auto& frame : run.animation) gif.add(frame);
        gif.finish();
        best = std::min(best, seconds_since(start));
    }
    auto screens = static_cast<double>(run.animation.size());
    table.row({what, std::to_string(run.animation.size()), bench::number(best * 1000, 0),
               bench::number(best * 1000 / screens, 2), size > 0 ? memory : "none"});
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
    bench::Table table({"picture of the hint sheet, best of " + std::to_string(repeats), "screens", "time, ms",
                        "a screen, ms", "peak memory of the run, MB"});

    const std::string first_keys;
    RecordedRun first = run_recorded(carried_package(), script_of(first_keys), 3);
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < repeats * 20; ++i) {
        auto start = Clock::now();
        size += picture::png_bytes(picture::render_screen(first.last, {})).size();
        best = std::min(best, seconds_since(start));
    }
    table.row({"PNG of the first screen", "1", bench::number(best * 1000, 2), bench::number(best * 1000, 2),
               size > 0 ? "-" : "none"});

    // Down and Up scroll one line a key, PgDn and PgUp change every row.
    // The peaks first, each in a child of a process that holds no run yet.
    const int keys[] = {100, 1000, 3000};
    std::string peaks[std::size(keys)];
    for (std::size_t i = 0; i < std::size(keys); ++i) peaks[i] = bench::number(peak_megabytes(scrolls(keys[i])), 1);
    std::string pages_peak = bench::number(peak_megabytes(pages(1000)), 1);
    for (std::size_t i = 0; i < std::size(keys); ++i)
        gif_figures(table, "GIF, " + std::string(keys[i] == 100 ? "100" : keys[i] == 1000 ? "1,000" : "3,000") +
                               " keys of Down and Up",
                    scrolls(keys[i]), repeats, peaks[i]);
    gif_figures(table, "GIF, 1,000 keys of PgDn and PgUp", pages(1000), repeats, pages_peak);
    // 30 seconds at 18.2 ticks a second.
    gif_figures(table, "GIF, 30 s of auto-scroll (`Ctrl+S wait:546`)", "Ctrl+S wait:546", repeats, "-");
    table.print();
    return 0;
}
