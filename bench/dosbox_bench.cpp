// Benchmark of the CPU a key costs: the largest long-line document and a
// script of mapped keys, in DOSBox (the document executable with the
// resident key feeder giving the keys) beside folivex play on the 8086
// engine and on the C++ viewer. Each figure is the CPU time (user and
// system) of the whole child process with the keys, less that of the same
// run with no keys (its own start and end), over the number of keys.
// Without DOSBox it says so and prints no table.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_documents.hpp"
#include "bench_table.hpp"
#include "dos/dosbox_run.hpp"

namespace {

// The key feeder reads a file of at most 8,192 bytes, four a key and four
// for its end: 2,047 keys at most.
constexpr int key_count = 2'000;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// The CPU of the children waited for so far.
double children_cpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU of the program's run, its output (and with `quiet` its errors) to
// /dev/null; nothing if it failed.
std::optional<double> cpu_of(const std::vector<std::string>& arguments, bool quiet = false) {
    std::fflush(stdout);  // nothing buffered goes into the child as well
    pid_t child = fork();
    if (child == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        if (quiet && !freopen("/dev/null", "w", stderr)) _exit(127);
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU of DOSBox running the executable with the keys; nothing if the
// run did not finish.
std::optional<double> dosbox_cpu(const std::string& executable, const std::string& keys) {
    folivex::dos::DosBox dosbox({.deadline = std::chrono::seconds(300)});
    dosbox.put("DOC.EXE", folivex::dos::read_file(executable));
    double before = children_cpu();
    auto run = dosbox.run({"DOC"}, {keys});
    if (!run.finished()) {
        std::fprintf(stderr, "DOSBox did not finish: %s\n", run.why.c_str());
        return std::nullopt;
    }
    return children_cpu() - before;
}

bool dosbox_installed() {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::istringstream in(path);
    for (std::string dir; std::getline(in, dir, ':');)
        if (!dir.empty() && access((std::filesystem::path(dir) / "dosbox").c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folivex = argc > 1 ? argv[1] : "build/folivex";
    if (!dosbox_installed()) {
        std::printf("DOSBox is not installed: no figures.\n");
        return 0;
    }
    auto dir = std::filesystem::temp_directory_path() / ("folivex_dosbox_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string document = (dir / "largest.txt").string(), executable = (dir / "largest.exe").string();
    std::string keys_file = (dir / "keys.txt").string(), no_keys_file = (dir / "none.txt").string();
    std::ofstream(document, std::ios::binary) << bench::largest_document();
    std::string keys = bench::key_script(key_count);
    std::ofstream(keys_file) << keys;
    std::ofstream(no_keys_file) << "";
    for (char& c : keys)
        if (c == '\n') c = ' ';  // one step: the feeder writes the screen only at the end
    int status = 1;
    // Its warnings about the random markup are no news.
    if (!cpu_of({folivex, "make", document, "-o", executable}, true)) {
        std::fprintf(stderr, "folivex make failed\n");
    } else {
        std::printf("Keys: %d (the most a key feeder's file holds is 2,047), after the same run with none.\n\n",
                    key_count);
        bench::Table table({"CPU a key, the largest document", "CPU with the keys, s", "CPU with none, s",
                            "CPU a key, ms"});
        auto row = [&](const std::string& name, std::optional<double> with, std::optional<double> without) {
            if (!with || !without) return false;
            table.row({name, bench::number(*with, 2), bench::number(*without, 2),
                       bench::number((*with - *without) * 1000.0 / key_count, 3)});
            return true;
        };
        bool ok = row("DOSBox, the executable and the key feeder", dosbox_cpu(executable, keys),
                      dosbox_cpu(executable, ""));
        for (const char* engine : {"8086", "cpp"})
            ok = ok && row(std::string("`folivex play --engine ") + engine + "`",
                           cpu_of({folivex, "play", "--engine", engine, document, "--keys-file", keys_file}),
                           cpu_of({folivex, "play", "--engine", engine, document, "--keys-file", no_keys_file}));
        if (ok) {
            table.print();
            status = 0;
        } else {
            std::fprintf(stderr, "a run failed\n");
        }
    }
    std::filesystem::remove_all(dir);
    return status;
}
