// Benchmark of `folivex play`: the largest document a package allows and a
// script of 10,000 mapped keys, on the C++ viewer and on the 8086 engine.
// Reports the wall time and the peak memory of the command, measured from
// outside it.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_documents.hpp"


int main(int argc, char** argv) {
    std::string folivex = argc > 1 ? argv[1] : "build/folivex";
    auto dir = std::filesystem::temp_directory_path() / "folivex_play_bench";
    std::filesystem::create_directories(dir);
    std::string document = (dir / "largest.txt").string(), keys = (dir / "keys.txt").string();
    std::string text = bench::largest_document();
    std::ofstream(document, std::ios::binary) << text;
    std::ofstream(keys) << bench::key_script(10'000);

    std::printf("document: %zu bytes of text; script: 10000 keys\n", text.size());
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
        std::printf("--engine %-4s wall time: %.3f s; CPU: %.3f s user, %.3f s system; peak memory: %.1f MB\n",
                    engine, wall, usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
                    usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, usage.ru_maxrss / 1024.0);
    }
    return 0;
}
