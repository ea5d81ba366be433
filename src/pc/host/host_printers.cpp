#include "pc/host/host_printers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "pc/host/host_programs.hpp"
#include "posix/write_all.hpp"

extern char** environ;

namespace folivex {

namespace {

constexpr const char* spooler = "lp";

// Writes everything into the spooler's pipe, a reader that went away giving
// an error instead of ending this process.
bool write_to_spooler(int fd, std::span<const std::uint8_t> bytes) {
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old);
    bool all = write_all(fd, bytes) == bytes.size();
    ::sigaction(SIGPIPE, &old, nullptr);
    return all;
}

}  // namespace

std::vector<std::string> HostPrinters::spooler_arguments(int printer) {
    if (printer == 2) return {spooler, "-d", "LPT2"};
    return {spooler};
}

bool HostPrinters::reachable(int) const { return find_program(spooler, search_path_).has_value(); }

bool HostPrinters::print(int printer, std::span<const std::uint8_t> bytes) {
    auto program = find_program(spooler, search_path_);
    if (!program) return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;

    auto arguments = spooler_arguments(printer);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigemptyset(&none);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    bool started = ::posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (!started) {
        ::close(ends[1]);
        return false;
    }
    bool all_written = write_to_spooler(ends[1], bytes);
    ::close(ends[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return all_written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace folivex
