// Benchmark of the 8086 engine: bench/screens.asm draws 10,000 full screens,
// half through INT 10h and half by direct stores into video memory timed on
// the CRT status port, on a virtual PC. Prints the instructions run, the
// interrupts served and the port reads, the wall time, and the instructions
// and screens a second. Best of three runs.
//
//   build/cpu_bench
#include <chrono>
#include <cstdio>
#include <span>
#include <string_view>

#include "pc/cpu/cpu_8086.hpp"
#include "pc/cpu/mz_loader.hpp"
#include "pc/headless/virtual_pc.hpp"

namespace folivex {
std::span<const std::uint8_t> bench_program(std::string_view name);
}

int main() {
    using namespace folivex;
    auto program = bench_program("screens");
    double best = 0;
    std::uint64_t instructions = 0, interrupts = 0;
    for (int round = 0; round < 3; ++round) {
        VirtualPc pc;
        Machine& machine = pc.machine();
        machine.run_untrusted_code();
        auto start = load_executable(machine, program);
        if (!start) {
            std::fprintf(stderr, "cannot load the benchmark: %s\n", start.error.c_str());
            return 1;
        }
        Cpu8086 cpu(machine, *start.value);
        auto t0 = std::chrono::steady_clock::now();
        CpuEnd end = cpu.run();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!end.ended || pc.return_code() != 0) {
            std::fprintf(stderr, "the benchmark did not end: %s\n", end.stop.c_str());
            return 1;
        }
        if (round == 0 || wall < best) best = wall;
        instructions = cpu.instructions();
        interrupts = cpu.interrupts();
    }
    std::printf("screens: 10000 (5000 through INT 10h, 5000 by direct stores)\n");
    std::printf("instructions: %llu; interrupts served: %llu\n", static_cast<unsigned long long>(instructions),
                static_cast<unsigned long long>(interrupts));
    std::printf("wall time: %.3f s (best of 3)\n", best);
    std::printf("instructions a second: %.1f million; screens a second: %.0f\n", instructions / best / 1e6,
                10000 / best);
    return 0;
}
