// What pictures of the screen cost: one PNG of the hint sheet's first screen,
// GIFs of 1,000 frames (the keys of a script, each screen held 2 ticks), and
// the size of a GIF of 30 seconds of auto-scroll through the hint sheet.
// Prints figures and asserts nothing about time. Optional argument: repeats.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/carried_document.hpp"
#include "run/picture_capture.hpp"
#include "picture/gif_writer.hpp"
#include "picture/png_writer.hpp"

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
void gif_figures(const char* what, const std::string& keys, int repeats) {
    RecordedRun run = recorded(keys);
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < repeats; ++i) {
        auto start = Clock::now();
        size = picture::gif_bytes(run.animation, {}).size();
        best = std::min(best, seconds_since(start));
    }
    std::printf("%-44s %5zu screens  %8.3f s  %10zu bytes  (%.1f KB a screen)\n", what,
                run.animation.size(), best, size, size / 1024.0 / run.animation.size());
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 ? std::atoi(argv[1]) : 5;

    RecordedRun first = recorded("");
    double best = 1e9;
    std::size_t size = 0;
    for (int i = 0; i < repeats * 20; ++i) {
        auto start = Clock::now();
        size = picture::png_bytes(picture::render_screen(first.last, {})).size();
        best = std::min(best, seconds_since(start));
    }
    std::printf("PNG of the hint sheet's first screen: %.2f ms, %zu bytes\n", best * 1000, size);

    // Down and Up scroll one line a key, PgDn and PgUp change every row.
    gif_figures("GIF, 1,000 keys of Down then Up", repeated("Down", 250) + repeated("Up", 250) +
                                                      repeated("Down", 250) + repeated("Up", 250),
                repeats);
    gif_figures("GIF, 1,000 keys of PgDn then PgUp",
                [] {
                    std::string keys;
                    for (int i = 0; i < 50; ++i) keys += repeated("PgDn", 10) + repeated("PgUp", 10);
                    return keys;
                }(),
                repeats);
    // 30 seconds at 18.2 ticks a second.
    gif_figures("GIF, 30 s of auto-scroll (Ctrl+S wait:546)", "Ctrl+S wait:546", repeats);
    return 0;
}
