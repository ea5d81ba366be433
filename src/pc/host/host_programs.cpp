/*
 * Finds, starts and waits for programs of the host, and turns a DOS command tail into arguments
 * for them. find_program gives a path, command_line_of and interpreter_arguments build the
 * argument list, and start_program spawns the process. The caller of start_program must reap the
 * returned id with wait_for_program; run_program does both while holding off the terminal's
 * signals. A failed start comes back as an empty result or false.
 */
#include "pc/host/host_programs.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/code_page_437.hpp"

extern char** environ;

namespace folivex {

namespace {

std::string file_name_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool executable_file(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string host_search_path() {
    if (const char* path = std::getenv("PATH")) return path;
    // The length counts the closing NUL, which the resize below takes off again.
    std::size_t n = ::confstr(_CS_PATH, nullptr, 0);
    if (n == 0) return "/usr/bin:/bin";
    std::string path(n, '\0');
    ::confstr(_CS_PATH, path.data(), n);
    path.resize(n - 1);
    return path;
}

std::optional<std::string> find_program(const std::string& name, const std::string& search_path) {
    if (name.empty()) return std::nullopt;
    // Not checked for existence here: a wrong path shows up only when the program is started.
    if (name.find('/') != std::string::npos) return name;
    std::size_t from = 0;
    while (true) {
        std::size_t colon = search_path.find(':', from);
        // An empty entry means the current folder: "/bin::/opt" tries /bin, then ".", then /opt.
        // An empty search path tries "." alone.
        std::string folder = search_path.substr(from, colon == std::string::npos ? colon : colon - from);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + '/' + name;
        if (executable_file(candidate)) return candidate;
        if (colon == std::string::npos) return std::nullopt;
        from = colon + 1;
    }
}

std::string host_environment(const char* comspec) {
    if (!comspec || !*comspec) return "";
    // The NUL is added as a character of its own, so it counts in the string's length and ends the
    // entry in the block.
    return std::string("COMSPEC=") + comspec + '\0';
}

std::string command_line_of(std::span<const std::uint8_t> tail) {
    if (tail.empty()) return "";
    // The count leaves out the CR and is cut to the bytes present: 5, "/C ls", CR gives five
    // characters, and "ls" once the switch and one space are gone.
    std::size_t count = std::min<std::size_t>(tail[0], tail.size() - 1);
    std::span<const std::uint8_t> chars = tail.subspan(1, count);
    if (chars.size() >= 2 && chars[0] == '/' && (chars[1] == 'C' || chars[1] == 'c')) {
        chars = chars.subspan(2);
        if (!chars.empty() && chars[0] == ' ') chars = chars.subspan(1);
    }
    std::string line;
    for (std::uint8_t b : chars) {
        if (b == 0) line += ' ';
        else if (b < 0x80) line += static_cast<char>(b);
        else line += glyph_utf8(b);
    }
    return line;
}

bool takes_dash_c(const std::string& program) {
    static const char* const shells[] = {"sh",   "bash", "dash", "ksh",  "ksh93", "mksh", "lksh",
                                         "pdksh", "oksh", "zsh",  "ash",  "yash",  "posh", "busybox",
                                         "csh",  "tcsh", "fish"};
    std::string name = file_name_of(program);
    for (const char* s : shells)
        if (name == s) return true;
    return false;
}

std::vector<std::string> interpreter_arguments(const std::string& program,
                                               const std::string& command_line) {
    std::vector<std::string> args{program};
    if (file_name_of(program) == "busybox") args.push_back("sh");
    args.push_back(takes_dash_c(program) ? "-c" : "/C");
    args.push_back(command_line);
    return args;
}

std::optional<pid_t> start_program(const std::string& program, const std::vector<std::string>& arguments,
                                   const ProgramSetUp& set_up) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which must stay unchanged until the spawn returns.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The duplicate loses close-on-exec, so a pipe end opened with that flag still reaches the
    // program as its input.
    if (set_up.standard_input >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, set_up.standard_input, STDIN_FILENO);
    if (set_up.quiet) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // Ignored signals and the signal mask are inherited by a started program, so both are reset
    // here; a signal left out of `defaults` stays ignored if this process ignores it.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigemptyset(&none);
    sigaddset(&defaults, SIGPIPE);
    for (int s : set_up.default_signals) sigaddset(&defaults, s);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    bool started = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (!started) return std::nullopt;
    return pid;
}

std::optional<int> wait_for_program(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handler may interrupt the wait, which is then taken up again; other errors end
        // it.
        if (errno != EINTR) return std::nullopt;
    }
    return status;
}

bool run_program(const std::string& program, const std::vector<std::string>& arguments) {
    // Ignored here while the program runs, as a shell does for its
    // foreground job; the program gets them back as this process found them.
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);

    ProgramSetUp set_up;
    // A signal that was already ignored is left off the list, so the program inherits it ignored.
    if (old_int.sa_handler != SIG_IGN) set_up.default_signals.push_back(SIGINT);
    if (old_quit.sa_handler != SIG_IGN) set_up.default_signals.push_back(SIGQUIT);
    auto pid = start_program(program, arguments, set_up);
    // The exit status is dropped: the result says only whether the program started.
    if (pid) wait_for_program(*pid);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    return pid.has_value();
}

}  // namespace folivex
