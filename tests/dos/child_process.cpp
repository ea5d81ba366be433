/*
 * Runs a program by fork and exec and keeps its wait status once that has been collected. The
 * object that start returns owns the process id, and a stored status makes later calls answer from
 * it without touching the id, which the system may by then have given to another process.
 * Destroying the object kills and collects a program still running. run_program joins these steps
 * under a deadline and reads the output file last.
 */
#include "dos/child_process.hpp"
#include "scratch_folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace folivex::dos {

using testing::read_file;

namespace {

// Inherited entries named in the changes are dropped first and the new values added after, so a
// changed name never appears twice. A name mapped to nothing is just dropped.
std::vector<std::string> environment_with(const ChildProcess::EnvironmentChanges& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (!changes.contains(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) out.push_back(name + '=' + *value);
    return out;
}

// The pointers lead into the strings' own buffers, so the strings must stay alive and unchanged
// until the exec. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
                                                const EnvironmentChanges& environment,
                                                const std::filesystem::path& output_file,
                                                std::string& why) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> argument_strings = arguments;
    std::vector<std::string> environment_strings = environment_with(environment);
    // With other threads running, a fork may copy an allocator lock that nobody in the child will
    // release, so these lists must not be built there.
    std::vector<char*> argv = pointers(argument_strings);
    std::vector<char*> envp = pointers(environment_strings);
    // The close-on-exec flag is not copied by dup2: this descriptor goes at the exec, while its
    // copies at 1 and 2 stay open. Both share one file offset, so output and errors follow each
    // other instead of overwriting.
    int output = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) {
        why = "cannot write " + output_file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The child reports a failed exec through this pipe; a successful exec
    // closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        ::close(output);
        return std::nullopt;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        int input = ::open("/dev/null", O_RDONLY);
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execvpe(argv[0], argv.data(), envp.data());
        // Saved at once, before another call can change errno.
        int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(output);
    ::close(report[1]);
    if (pid < 0) {
        why = std::string("fork: ") + std::strerror(errno);
        ::close(report[0]);
        return std::nullopt;
    }
    int error = 0;
    ssize_t n;
    // The parent's write end is already closed, so this read ends with 0 when the exec closes the
    // child's. Left open, it would wait forever.
    do n = ::read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole int means that the exec failed. The child is on its way to _exit, and waiting for it
    // here leaves no zombie.
    if (n == sizeof error) {
        ::waitpid(pid, nullptr, 0);
        why = "cannot start " + arguments[0] + ": " + std::strerror(error);
        return std::nullopt;
    }
    return ChildProcess(pid);
}

// The source is left with -1, so running() is false for it and its destructor does not kill the
// program now owned here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

ChildProcess::~ChildProcess() {
    if (running()) stop(SIGKILL);
}

bool ChildProcess::ended() {
    if (status_) return true;
    int status = 0;
    pid_t r;
    // WNOHANG makes waitpid return 0 while the program runs, and status_ then stays empty.
    do r = ::waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == pid_) status_ = status;
    return status_.has_value();
}

std::optional<int> ChildProcess::wait_until(Clock::time_point deadline) {
    // The end is tested before the deadline, so a deadline already past still gets one look.
    // Returning nothing leaves the program running, for the caller to stop.
    while (!ended()) {
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status_;
}

int ChildProcess::stop(int signal) {
    if (status_) return *status_;
    ::kill(pid_, signal);
    int status = 0;
    // This wait has no time limit: after a signal that the program ignores, it lasts until the
    // program ends by itself.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    return status;
}

ProgramOutput run_program(const std::vector<std::string>& arguments,
                          const ChildProcess::EnvironmentChanges& environment,
                          const std::filesystem::path& output_file,
                          std::chrono::milliseconds deadline) {
    ProgramOutput out;
    auto child = ChildProcess::start(arguments, environment, output_file, out.why);
    if (!child) return out;
    out.started = true;
    auto status = child->wait_until(Clock::now() + deadline);
    if (!status) {
        child->stop(SIGKILL);
        out.why = arguments[0] + " was still running after " + std::to_string(deadline.count()) +
                  " ms; killed";
    } else {
        out.ended = true;
        // A program ended by a signal has no exit code, so exit_code keeps its -1 although ended
        // is true.
        if (WIFEXITED(*status)) out.exit_code = WEXITSTATUS(*status);
    }
    // Read only after the program has been collected, so that its own writes are complete, and
    // also after a kill, to show how far it came.
    out.output = read_file(output_file);
    return out;
}

}  // namespace folivex::dos
