// Benchmark of `folivex view` in a terminal, side by side with `less` on the
// same text and keys when less is installed. Each program runs in a pseudo
// terminal of 80 x 25 of its own, for each terminal type named on the
// command line. Reports the bytes sent for the first screen, a PgDn and a
// Down; the time to the first screen; the peak memory; and the CPU seconds
// over 10 seconds of waiting for a key and over 10 seconds of auto-scroll,
// with the bytes sent meanwhile (none means the view did not move). Last,
// the CPU seconds of 10 seconds of auto-scroll's own loop (key test, wait
// for the masked tick count to change, one-line scroll and a new row) run
// on the terminal back end directly, whatever the viewer's auto-scroll does.
//
//   build/terminal_bench [build/folivex] [TERM ...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "document/carried_document.hpp"
#include "document/code_page_437.hpp"
#include "pc/terminal/terminal_pc.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The bytes a terminal of the type sends for a key (a terminfo name such as
// "knp") in keypad transmit mode, which both programs turn on. Defined at
// the end: terminfo's header defines every capability name as a macro.
std::string key_string(const std::string& term, const char* key);

constexpr auto quiet = std::chrono::milliseconds(300);  // the end of a burst of output

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::string quit;         // the keys that end it
    std::string auto_scroll;  // the keys that start auto-scroll, if it has it
};

// A program on the far side of a pseudo terminal.
class Terminal {
public:
    Terminal(const Program& p, const std::string& term) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::exit(1);
        std::string slave = ::ptsname(master_);
        winsize size{25, 80, 0, 0};
        ::ioctl(master_, TIOCSWINSZ, &size);
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            int fd = ::open(slave.c_str(), O_RDWR);
            if (fd < 0) ::_exit(127);
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
            ::close(master_);
            ::setenv("TERM", term.c_str(), 1);
            ::unsetenv("COLORTERM");
            ::unsetenv("NO_COLOR");
            ::unsetenv("LESS");
            ::unsetenv("LESSOPEN");
            ::unsetenv("LESSCLOSE");
            ::setenv("LESSHISTFILE", "-", 1);
            std::vector<char*> argv;
            for (const auto& a : p.argv) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
    }

    // Reads until the output has been quiet for a while; gives the byte
    // count and the time of the last byte.
    std::size_t burst(Clock::time_point* last = nullptr) {
        std::size_t total = 0;
        Clock::time_point last_byte = Clock::now();
        for (;;) {
            pollfd in{master_, POLLIN, 0};
            int wait = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(last_byte + quiet - Clock::now()).count());
            if (wait <= 0 || ::poll(&in, 1, wait) <= 0) break;
            char buffer[65536];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
            last_byte = Clock::now();
        }
        if (last) *last = last_byte;
        return total;
    }
    // Reads what comes for a span of time.
    std::size_t read_for(std::chrono::milliseconds span) {
        std::size_t total = 0;
        auto end = Clock::now() + span;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) break;
            pollfd in{master_, POLLIN, 0};
            if (::poll(&in, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[65536];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }
    void type(const std::string& keys) {
        if (::write(master_, keys.data(), keys.size()) < 0) std::exit(1);
    }
    // User and system CPU seconds so far.
    double cpu_seconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    // Ends the program with its quit keys; gives its peak memory in MB.
    double quit(const std::string& keys) {
        type(keys);
        burst();
        rusage usage{};
        int status = 0;
        for (int i = 0; i < 50 && ::wait4(pid_, &status, WNOHANG, &usage) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pid_ = -1;
        return usage.ru_maxrss / 1024.0;
    }
    Clock::time_point started() const { return started_; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point started_;
};

struct Figures {
    std::size_t first_screen = 0, page_down = 0, down = 0;
    double startup_ms = 0, peak_mb = 0;
    double idle_cpu = 0;
    std::optional<double> scroll_cpu;
    std::size_t scroll_bytes = 0;
};

Figures measure(const Program& p, const std::string& term) {
    Figures f;
    Terminal t(p, term);
    Clock::time_point last;
    f.first_screen = t.burst(&last);
    f.startup_ms = std::chrono::duration<double, std::milli>(last - t.started()).count();
    t.type(key_string(term, "knp"));
    f.page_down = t.burst();
    t.type(key_string(term, "kcud1"));
    f.down = t.burst();

    double before = t.cpu_seconds();
    t.read_for(std::chrono::seconds(10));
    f.idle_cpu = t.cpu_seconds() - before;

    if (!p.auto_scroll.empty()) {
        t.type(p.auto_scroll);
        before = t.cpu_seconds();
        f.scroll_bytes = t.read_for(std::chrono::seconds(10));
        f.scroll_cpu = t.cpu_seconds() - before;
    }
    f.peak_mb = t.quit(p.quit);
    return f;
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The hint sheet as less is given it: UTF-8 glyphs, LF line ends.
std::string hint_sheet_as_utf8() {
    std::string out;
    for (std::uint8_t b : folivex::carried_file("hint_sheet.txt")) {
        if (b == '\r') continue;
        if (b == '\n') out += '\n';
        else folivex::append_utf8(out, folivex::code_page_437[b]);
    }
    return out;
}

double process_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Auto-scroll's loop at a step every `period` ticks, on a terminal back end
// that sends to /dev/null and has no keys: CPU seconds and steps in 10 s.
std::pair<double, int> auto_scroll_loop(std::uint16_t tick_mask) {
    int keys[2];
    if (::pipe(keys) != 0) std::exit(1);
    int screen = ::open("/dev/null", O_WRONLY);
    folivex::TerminalCapabilities caps;
    caps.cup = "\x1b[%i%p1%d;%p2%dH";
    caps.csr = "\x1b[%i%p1%d;%p2%dr";
    caps.ind = "\n";
    folivex::TerminalPc pc({keys[0], screen, -1}, 3, caps, {25, 80});
    double before = process_cpu_seconds();
    auto end = Clock::now() + std::chrono::seconds(10);
    int steps = 0;
    while (Clock::now() < end) {
        if (pc.key_waiting()) break;
        std::uint32_t noted = pc.tick_count();
        while (((pc.tick_count() ^ noted) & (0xFFFF0000u | tick_mask)) == 0) {
        }
        pc.scroll_window_up(1, 0x1F, folivex::Window{1, 0, 23, 79});
        for (std::uint8_t c = 0; c < 80; ++c) {
            pc.set_cursor(23, c);
            pc.write_char_attribute(static_cast<std::uint8_t>('a' + (steps + c) % 26), 0x1F, 1);
        }
        ++steps;
    }
    double cpu = process_cpu_seconds() - before;
    ::close(keys[0]);
    ::close(keys[1]);
    ::close(screen);
    return {cpu, steps};
}

}  // namespace

int main(int argc, char** argv) {
    std::string folivex = argc > 1 ? argv[1] : "build/folivex";
    std::vector<std::string> terms;
    for (int i = 2; i < argc; ++i) terms.push_back(argv[i]);
    if (terms.empty()) terms = {"xterm-256color", "tmux-256color"};

    auto text = std::filesystem::temp_directory_path() / "folivex_terminal_bench_hint_sheet.txt";
    std::ofstream(text, std::ios::binary) << hint_sheet_as_utf8();

    std::vector<Program> programs = {{"folivex view", {folivex, "view"}, "\x1b", "\x1bs"}};
    bool have_less = installed("less");
    if (have_less) programs.push_back({"less", {"less", text.string()}, "q", ""});

    for (const auto& term : terms) {
        std::vector<Figures> figures;
        for (const auto& p : programs) figures.push_back(measure(p, term));
        std::printf("\nTERM=%s, 80 x 25, the hint sheet\n\n", term.c_str());
        std::printf("| %-40s |", "");
        for (const auto& p : programs) std::printf(" %-14s |", p.name.c_str());
        std::printf("\n|%s|", std::string(42, '-').c_str());
        for (std::size_t i = 0; i < programs.size(); ++i) std::printf("%s|", std::string(16, '-').c_str());
        std::printf("\n");
        auto row = [&](const char* label, auto value) {
            std::printf("| %-40s |", label);
            for (const auto& f : figures) std::printf(" %-14s |", value(f).c_str());
            std::printf("\n");
        };
        auto number = [](double v, const char* format) {
            char s[32];
            std::snprintf(s, sizeof s, format, v);
            return std::string(s);
        };
        row("bytes, first screen", [](const Figures& f) { return std::to_string(f.first_screen); });
        row("bytes, PgDn", [](const Figures& f) { return std::to_string(f.page_down); });
        row("bytes, Down", [](const Figures& f) { return std::to_string(f.down); });
        row("start-up to the first screen, ms", [&](const Figures& f) { return number(f.startup_ms, "%.1f"); });
        row("peak memory, MB", [&](const Figures& f) { return number(f.peak_mb, "%.1f"); });
        row("CPU seconds, 10 s waiting for a key", [&](const Figures& f) { return number(f.idle_cpu, "%.2f"); });
        row("CPU seconds, 10 s of auto-scroll", [&](const Figures& f) {
            return f.scroll_cpu ? number(*f.scroll_cpu, "%.2f") : std::string("-");
        });
        row("bytes sent during that auto-scroll", [&](const Figures& f) {
            return f.scroll_cpu ? std::to_string(f.scroll_bytes) : std::string("-");
        });
    }
    if (!have_less) std::printf("\nless is not installed: its column is left out\n");

    std::printf("\nAuto-scroll's own loop on the terminal back end, 10 s each:\n\n");
    for (auto [mask, ticks] : {std::pair<std::uint16_t, int>{0xFFF8, 8}, {0xFFFF, 1}}) {
        auto [cpu, steps] = auto_scroll_loop(mask);
        std::printf("  a step every %d ticks: %d steps, %.2f CPU seconds\n", ticks, steps, cpu);
    }
    std::printf("\nThe start-up time runs to the last byte of the first screen, which is\n"
                "followed by %d ms of quiet; CPU seconds come in the kernel's %ld Hz ticks.\n",
                static_cast<int>(quiet.count()), ::sysconf(_SC_CLK_TCK));
    std::filesystem::remove(text);
    return 0;
}

#include <curses.h>
#include <term.h>

namespace {

std::string key_string(const std::string& term, const char* key) {
    int error = 0;
    if (setupterm(const_cast<char*>(term.c_str()), -1, &error) != OK) return {};
    const char* s = tigetstr(const_cast<char*>(key));
    std::string bytes = s && s != reinterpret_cast<const char*>(-1) ? s : "";
    del_curterm(set_curterm(nullptr));
    return bytes;
}

}  // namespace
