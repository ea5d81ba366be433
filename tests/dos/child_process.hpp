// The programs the DOS tests start (DOSBox, Xvfb, xdotool, import): each is
// started with the environment the test gives it, its output in a file,
// waited for up to a deadline, and killed past it by its own process id and
// no other.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace folivex::dos {

using Clock = std::chrono::steady_clock;

class ChildProcess {
public:
    // Environment entries to set (a value) or to remove (nothing), over the
    // test's own environment.
    using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

    // Starts the program (found on PATH when the name has no slash) with its
    // standard input from /dev/null and its output and errors into
    // output_file. Nothing, with the reason in why, when it cannot be
    // started.
    static std::optional<ChildProcess> start(const std::vector<std::string>& arguments,
                                             const EnvironmentChanges& environment,
                                             const std::filesystem::path& output_file,
                                             std::string& why);

    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    // A program still running is killed.
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }

    // Waits until the program ends or the deadline passes; its wait status
    // (as waitpid gives it), or nothing if it is still running.
    std::optional<int> wait_until(Clock::time_point deadline);
    // Whether it has ended, without waiting.
    bool ended();
    // Sends the signal and waits for the end (SIGKILL cannot be refused).
    int stop(int signal);

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct ProgramOutput {
    bool started = false;
    bool ended = false;     // false: killed at the deadline
    int exit_code = -1;     // when it ended by exit
    std::string output;     // standard output and errors together
    std::string why;        // when it did not start, or did not end
};

// Runs a short program to its end, or kills it at the deadline.
ProgramOutput run_program(const std::vector<std::string>& arguments,
                          const ChildProcess::EnvironmentChanges& environment,
                          const std::filesystem::path& output_file,
                          std::chrono::milliseconds deadline);

}  // namespace folivex::dos
