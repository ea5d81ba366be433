/*
 * Prints by piping bytes into a spooler process. print looks the program up afresh, starts it
 * reading from a pipe, writes everything, closes the pipe and judges the exit status.
 */
#include "pc/host/host_printers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/host/host_programs.hpp"
#include "base/write_all.hpp"

namespace folivex {

namespace {

constexpr const char* spooler = "lp";

// Writes everything into the spooler's pipe, a reader that went away giving
// an error instead of ending this process.
bool write_to_spooler(int fd, std::span<const std::uint8_t> bytes) {
    // The signal action belongs to the whole process, so the previous one is saved and put back
    // after the write.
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
    // Close-on-exec keeps the write end out of the spooler, which would otherwise hold its own
    // input open and not see its end.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;

    auto pid = start_program(*program, spooler_arguments(printer),
                             ProgramSetUp{.standard_input = ends[0], .quiet = true, .default_signals = {}});
    ::close(ends[0]);
    if (!pid) {
        ::close(ends[1]);
        return false;
    }
    bool all_written = write_to_spooler(ends[1], bytes);
    ::close(ends[1]);
    // Waited for even after a failed write, so that the ended child is reaped.
    auto status = wait_for_program(*pid);
    return all_written && status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace folivex
