// Benchmark of the 8086 engine: bench/screens.asm draws 10,000 full screens,
// half through INT 10h and half by direct stores into video memory timed on
// the CRT status port, on a virtual PC. Prints the instructions run, the
// interrupts served, the wall time, and the instructions and screens a
// second. Best of three runs. The program never asks for a key: the
// budget is lifted, as the benchmark is the only program it runs.
//
//   build/cpu_bench
#include <chrono>
#include <cstdio>
#include <span>
#include <string_view>

#include "bench_table.hpp"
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
        Cpu8086 cpu(machine, *start.value, CpuLimits{~std::uint64_t{0} >> 1, false, 0});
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
    bench::Table table({"bench/screens.asm on the 8086 engine, best of 3", "instructions, millions",
                        "interrupts served, millions", "wall time, s", "instructions a second, millions",
                        "screens a second"});
    table.row({"10,000 screens, half through INT 10h, half by direct stores",
               bench::number(static_cast<double>(instructions) / 1e6, 1),
               bench::number(static_cast<double>(interrupts) / 1e6, 1), bench::number(best, 2),
               bench::number(static_cast<double>(instructions) / best / 1e6, 1), bench::number(10000 / best, 0)});
    table.print();
    return 0;
}
