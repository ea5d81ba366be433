// Benchmark of `folivex play`: the largest document a package allows and a
// script of 10,000 mapped keys, on the C++ viewer and on the 8086 engine.
// Reports the wall time, the CPU time and the peak memory of the command,
// measured from outside it.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_table.hpp"

namespace {

// Lines of 79 characters with some colour codes and labels, as many as fit
// the segment: 1768h + text + 2 x (lines + 1) must stay at or below FFF0h.
std::string largest_document() {
    std::string text;
    const std::size_t room = 0xFFF0 - 0x1768;
    std::mt19937 random(7);
    for (int line = 0;; ++line) {
        std::string l;
        while (l.size() < 79) {
            switch (random() % 12) {
            case 0: l += "~1E"; break;
            case 1: l += "~#" + std::to_string(random() % 10); break;
            default: l += static_cast<char>('a' + random() % 26);
            }
        }
        l.resize(79);
        if (l.back() == '~') l.back() = '.';
        std::size_t lines = line + 1;
        if (text.size() + l.size() + 2 + 2 * (lines + 1) > room) break;
        text += l + "\r\n";
    }
    return text;
}

std::string key_script(int count) {
    const char* keys[] = {"PgDn", "PgUp", "Down", "Up", "Left", "Right", "Home", "End", "Down", "PgDn"};
    std::mt19937 random(11);
    std::string script;
    for (int i = 0; i < count; ++i) {
        script += keys[random() % 10];
        script += i % 16 == 15 ? '\n' : ' ';
    }
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folivex = argc > 1 ? argv[1] : "build/folivex";
    auto dir = std::filesystem::temp_directory_path() / "folivex_play_bench";
    std::filesystem::create_directories(dir);
    std::string document = (dir / "largest.txt").string(), keys = (dir / "keys.txt").string();
    std::string text = largest_document();
    std::ofstream(document, std::ios::binary) << text;
    std::ofstream(keys) << key_script(10'000);

    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::printf("The document: %zu bytes of text in %zu lines; the script: 10,000 keys.\n\n", text.size(), lines);
    folivex::bench::Table table({"folivex play, the largest document, 10,000 keys", "wall time, s", "CPU, s", "peak memory, MB"});
    // On each engine: the C++ viewer, and the executable's own viewer.
    for (const char* engine : {"cpp", "8086"}) {
        std::fflush(stdout);  // nothing buffered goes into the child as well
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            if (!freopen("/dev/null", "w", stdout)) _exit(127);
            execl(folivex.c_str(), folivex.c_str(), "play", "--engine", engine, document.c_str(), "--keys-file",
                  keys.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "folivex play --engine %s failed (status %d)\n", engine, status);
            return 1;
        }
        double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        table.row({std::string("`--engine ") + engine + "`", folivex::bench::number(wall, 2), folivex::bench::number(cpu, 2),
                   folivex::bench::number(static_cast<double>(usage.ru_maxrss) / 1024.0, 1)});
    }
    table.print();
    std::filesystem::remove_all(dir);
    return 0;
}
