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

#include "bench_documents.hpp"
#include "bench_table.hpp"


int main(int argc, char** argv) {
    std::string folivex = argc > 1 ? argv[1] : "build/folivex";
    auto dir = std::filesystem::temp_directory_path() / "folivex_play_bench";
    std::filesystem::create_directories(dir);
    std::string document = (dir / "largest.txt").string(), keys = (dir / "keys.txt").string();
    std::string text = bench::largest_document();
    std::ofstream(document, std::ios::binary) << text;
    std::ofstream(keys) << bench::key_script(10'000);

    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::printf("The document: %zu bytes of text in %zu lines; the script: 10,000 keys.\n\n", text.size(), lines);
    bench::Table table({"folivex play, the largest document, 10,000 keys", "wall time, s", "CPU, s", "peak memory, MB"});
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
        table.row({std::string("`--engine ") + engine + "`", bench::number(wall, 2), bench::number(cpu, 2),
                   bench::number(static_cast<double>(usage.ru_maxrss) / 1024.0, 1)});
    }
    table.print();
    std::filesystem::remove_all(dir);
    return 0;
}
