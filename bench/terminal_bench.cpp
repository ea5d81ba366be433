// Benchmark of `folivex view` in a terminal, side by side with `less` on the
// same texts when less is installed. Each program runs in a pseudo terminal
// of 80 x 25 of its own, for each terminal type named on the command line,
// over the hint sheet and over the largest document (the hint sheet's lines
// up to the segment's limit), both given to less as UTF-8.
//
// For each: the bytes sent for the first screen and for each of the same
// steps (a page on, a line on, a search for a name further on, the end);
// the time from fork to the last byte of the first screen, the median of
// several starts taken in turn with the other program's; the peak memory.
// Then, on the first terminal type and the hint sheet, the CPU seconds over
// 10 seconds of waiting for a key and over 10 seconds of auto-scroll, and
// last the CPU seconds of 10 seconds of auto-scroll's own loop (key test,
// wait for the masked tick count to change, one-line scroll and a new row)
// run on the terminal back end directly.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_documents.hpp"
#include "bench_table.hpp"
#include "base/code_page_437.hpp"
#include "document/text_import.hpp"
#include "pc/terminal/terminal_pc.hpp"

namespace {

using namespace folivex;
using bench::number;
using Clock = std::chrono::steady_clock;

// The bytes a terminal of the type sends for a key (a terminfo name such as
// "knp") in keypad transmit mode, which both programs turn on. Defined at
// the end: terminfo's header defines every capability name as a macro.
std::string key_string(const std::string& term, const char* key);

constexpr auto quiet = std::chrono::milliseconds(300);  // the end of a burst of output
constexpr int starts = 31;                               // timed starts of each program
constexpr const char* searched = "Perrin";               // first in line 74 of the hint sheet

// The steps after the first screen: both programs get the terminal's own
// key. Where the entry has none (vt100 has no PgDn or End), folivex gets
// xterm's, which the back end knows whatever the type, and less its own
// command for the same move, which it knows no key for.
struct Step {
    const char* name;
    const char* key;    // terminfo name; none: typed text
    const char* xterm;  // folivex's key where the entry has none
    std::string less;   // less's, then; or its text
};
const Step steps[] = {
    {"PgDn", "knp", "\x1b[6~", " "},
    {"Down", "kcud1", "\x1bOB", "j"},
    {"search", nullptr, nullptr, std::string("/") + searched + "\r"},
    {"End", "kend", "\x1bOF", ">"},
};
constexpr std::size_t step_count = std::size(steps);

struct Program {
    std::string name;
    std::vector<std::string> argv;
    bool less = false;

    std::string keys(const Step& step, const std::string& term) const {
        if (!step.key) return less ? step.less : std::string("F") + searched + "\r";
        std::string own = key_string(term, step.key);
        if (!own.empty()) return own;
        return less ? step.less : step.xterm;
    }
    std::string quit() const { return less ? "q" : "\x1b"; }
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

    // Reads until the output has been quiet for a while, or until `enough`
    // bytes have come; gives the byte count and the time of the last byte.
    std::size_t burst(Clock::time_point* last = nullptr, std::size_t enough = SIZE_MAX) {
        std::size_t total = 0;
        Clock::time_point last_byte = Clock::now();
        while (total < enough) {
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
    std::size_t first_screen = 0;
    std::size_t step_bytes[step_count] = {};
    std::vector<double> startup_ms;
    // Each start minus the start of less that followed it: the load of the
    // machine moves both alike, and the median of the pairs shows which
    // program is ahead better than two medians do.
    std::optional<double> behind_less_ms;
    double peak_mb = 0;
};

// The bytes of the first screen and of every step, and the peak memory.
Figures walk(const Program& p, const std::string& term) {
    Figures f;
    Terminal t(p, term);
    f.first_screen = t.burst();
    for (std::size_t i = 0; i < step_count; ++i) {
        t.type(p.keys(steps[i], term));
        f.step_bytes[i] = t.burst();
    }
    f.peak_mb = t.quit(p.quit());
    return f;
}

// The time from fork to the last byte of a first screen of `bytes` bytes.
double startup_ms(const Program& p, const std::string& term, std::size_t bytes) {
    Terminal t(p, term);
    Clock::time_point last;
    t.burst(&last, bytes);
    return std::chrono::duration<double, std::milli>(last - t.started()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string as_utf8(const std::string& cp437) {
    return text_to_utf8({reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size()});
}

double process_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// CPU seconds over 10 s waiting for a key, then (for folivex) over 10 s of
// auto-scroll with the bytes sent meanwhile (none: the view did not move).
struct Idle {
    double waiting = 0;
    std::optional<double> scrolling;
    std::size_t scroll_bytes = 0;
};

Idle idle(const Program& p, const std::string& term) {
    Idle f;
    Terminal t(p, term);
    t.burst();
    double before = t.cpu_seconds();
    t.read_for(std::chrono::seconds(10));
    f.waiting = t.cpu_seconds() - before;
    if (!p.less) {
        t.type("\x1bs");  // Alt+S
        before = t.cpu_seconds();
        f.scroll_bytes = t.read_for(std::chrono::seconds(10));
        f.scrolling = t.cpu_seconds() - before;
    }
    t.quit(p.quit());
    return f;
}

// Auto-scroll's loop at a step every `period` ticks, on a terminal back end
// that sends to /dev/null and has no keys: CPU seconds and steps in 10 s.
std::pair<double, int> auto_scroll_loop(std::uint16_t tick_mask) {
    int keys[2];
    if (::pipe(keys) != 0) std::exit(1);
    int screen = ::open("/dev/null", O_WRONLY);
    TerminalCapabilities caps;
    caps.cup = "\x1b[%i%p1%d;%p2%dH";
    caps.csr = "\x1b[%i%p1%d;%p2%dr";
    caps.ind = "\n";
    TerminalPc pc({keys[0], screen, -1}, 3, caps, {25, 80});
    double before = process_cpu_seconds();
    auto end = Clock::now() + std::chrono::seconds(10);
    int count = 0;
    while (Clock::now() < end) {
        if (pc.key_waiting()) break;
        std::uint32_t noted = pc.tick_count();
        while (((pc.tick_count() ^ noted) & (0xFFFF0000u | tick_mask)) == 0) {
        }
        pc.scroll_window_up(1, 0x1F, Window{1, 0, 23, 79});
        for (std::uint8_t c = 0; c < 80; ++c) {
            pc.set_cursor(23, c);
            pc.write_char_attribute(static_cast<std::uint8_t>('a' + (count + c) % 26), 0x1F, 1);
        }
        ++count;
    }
    double cpu = process_cpu_seconds() - before;
    ::close(keys[0]);
    ::close(keys[1]);
    ::close(screen);
    return {cpu, count};
}

}  // namespace

int main(int argc, char** argv) {
    std::string folivex = argc > 1 ? argv[1] : "build/folivex";
    std::vector<std::string> terms;
    for (int i = 2; i < argc; ++i) terms.push_back(argv[i]);
    if (terms.empty()) terms = {"xterm-256color", "tmux-256color", "linux", "vt100"};

    auto dir = std::filesystem::temp_directory_path() / ("folivex_terminal_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto sheet = carried_file("hint_sheet.txt");
    std::string sheet_text(sheet.begin(), sheet.end());
    std::string largest_text = bench::largest_hint_sheet();
    std::string sheet_file = (dir / "hint_sheet.txt").string(), largest_file = (dir / "largest.txt").string();
    std::ofstream(sheet_file, std::ios::binary) << as_utf8(sheet_text);
    std::ofstream(largest_file, std::ios::binary) << as_utf8(largest_text);

    // Each document as each program is given it: folivex shows the hint
    // sheet it carries, and converts the largest document as it starts.
    struct Document {
        std::string name;
        Program folivex, less;
    };
    std::vector<Document> documents = {
        {"hint sheet", {"folivex view", {folivex, "view"}}, {"less", {"less", sheet_file}, true}},
        {"largest document", {"folivex view", {folivex, "view", largest_file}}, {"less", {"less", largest_file}, true}},
    };
    bool have_less = installed("less");

    std::printf("Documents: the hint sheet, %zu bytes of text; the largest document, %zu bytes "
                "(%zu lines); less is given them as UTF-8.\n\n",
                sheet_text.size(), largest_text.size(),
                static_cast<std::size_t>(std::count(largest_text.begin(), largest_text.end(), '\n')));
    for (const auto& term : terms) {
        std::vector<std::string> heading = {"TERM=" + term};
        std::vector<Figures> figures;
        for (const auto& d : documents) {
            std::vector<const Program*> programs = {&d.folivex};
            if (have_less) programs.push_back(&d.less);
            std::vector<Figures> these;
            for (const Program* p : programs) {
                heading.push_back(p->name + ", " + d.name);
                these.push_back(walk(*p, term));
            }
            // The starts in turn, so that both meet the machine's load alike.
            for (int i = 0; i < starts; ++i)
                for (std::size_t k = 0; k < programs.size(); ++k)
                    these[k].startup_ms.push_back(startup_ms(*programs[k], term, these[k].first_screen));
            if (have_less) {
                std::vector<double> pairs;
                for (int i = 0; i < starts; ++i) pairs.push_back(these[0].startup_ms[i] - these[1].startup_ms[i]);
                these[0].behind_less_ms = median(pairs);
            }
            figures.insert(figures.end(), these.begin(), these.end());
        }
        bench::Table table(heading);
        auto row = [&](const std::string& label, auto value) {
            std::vector<std::string> cells = {label};
            for (const auto& f : figures) cells.push_back(value(f));
            table.row(cells);
        };
        row("bytes, first screen", [](const Figures& f) { return std::to_string(f.first_screen); });
        for (std::size_t i = 0; i < step_count; ++i) {
            std::string label = std::string("bytes, ") + steps[i].name;
            if (!steps[i].key) label = std::string("bytes, search for \"") + searched + "\"";
            row(label, [i](const Figures& f) { return std::to_string(f.step_bytes[i]); });
        }
        row("start-up to the first screen, ms", [](const Figures& f) { return number(median(f.startup_ms), 2); });
        row("start-up minus less's, the median of pairs, ms", [](const Figures& f) {
            return f.behind_less_ms ? number(*f.behind_less_ms, 2) : std::string("-");
        });
        row("peak memory, MB", [](const Figures& f) { return number(f.peak_mb, 1); });
        table.print();
    }
    if (!have_less) std::printf("less is not installed: its columns are left out.\n\n");

    const Document& sheet_document = documents.front();
    std::vector<const Program*> programs = {&sheet_document.folivex};
    if (have_less) programs.push_back(&sheet_document.less);
    std::vector<std::string> heading = {"TERM=" + terms.front() + ", the hint sheet, 10 s each"};
    std::vector<Idle> idles;
    for (const Program* p : programs) {
        heading.push_back(p->name);
        idles.push_back(idle(*p, terms.front()));
    }
    bench::Table cpu(heading);
    auto cell = [&](std::size_t k, auto value) { return k < idles.size() ? value(idles[k]) : std::string("-"); };
    cpu.row({"CPU seconds waiting for a key", cell(0, [](const Idle& i) { return number(i.waiting, 2); }),
             cell(1, [](const Idle& i) { return number(i.waiting, 2); })});
    cpu.row({"CPU seconds of auto-scroll", number(*idles[0].scrolling, 2), "-"});
    cpu.row({"bytes sent during that auto-scroll", std::to_string(idles[0].scroll_bytes), "-"});
    cpu.print();

    bench::Table loop({"auto-scroll's own loop on the back end, 10 s", "steps", "CPU seconds"});
    for (auto [mask, ticks] : {std::pair<std::uint16_t, const char*>{0xFFF8, "a step every 8 ticks"},
                               {0xFFFF, "a step every tick"}}) {
        auto [seconds, count] = auto_scroll_loop(mask);
        loop.row({ticks, std::to_string(count), number(seconds, 2)});
    }
    loop.print();
    std::printf("The start-up time runs from fork to the last byte of the first screen, the median\n"
                "of %d starts; CPU seconds come in the kernel's %ld Hz ticks.\n",
                starts, ::sysconf(_SC_CLK_TCK));
    std::filesystem::remove_all(dir);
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
