/*
 * Runs a private X server and drives a program's window on it through command-line tools. start
 * launches Xvfb and learns the display number through a pipe; window_of then finds the window id
 * that type_keys and take_picture need, and all three go through tool, which sets DISPLAY for the
 * child alone. read_ppm loads a picture saved as ppm, and Picture::pixel reads single colours from
 * it.
 */
#include "dos/x_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "scratch_folder.hpp"

namespace folivex::dos {

using testing::read_file;

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds tool_deadline{5000};

// Reads what the server writes to the display-number pipe by the deadline.
std::string read_until(int fd, std::chrono::milliseconds deadline) {
    std::string text;
    auto until = Clock::now() + deadline;
    while (text.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[64];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero is end of file. start closes its own copy of the write end, so a server that exits
        // early can end the wait before the deadline.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

std::optional<XDisplay> XDisplay::start(const fs::path& folder, std::string& why) {
    // Xvfb writes the display number it took to this pipe, which it inherits.
    int number_pipe[2];
    if (::pipe(number_pipe) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    ::fcntl(number_pipe[0], F_SETFD, FD_CLOEXEC);
    // -displayfd names a descriptor by number, so the write end has to survive the exec; the read
    // end is marked close-on-exec and does not reach the server.
    auto server = ChildProcess::start({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                                       "800x600x24", "-noreset", "-nolisten", "tcp"},
                                      {}, folder / "xvfb.log", why);
    ::close(number_pipe[1]);
    if (!server) {
        ::close(number_pipe[0]);
        return std::nullopt;
    }
    std::string number = read_until(number_pipe[0], std::chrono::milliseconds(10000));
    ::close(number_pipe[0]);
    if (number.empty() || number.find_first_not_of("0123456789\n") != std::string::npos) {
        why = "Xvfb gave no display number; it said:\n" + read_file(folder / "xvfb.log");
        return std::nullopt;
    }
    return XDisplay(std::move(*server), ':' + number.substr(0, number.find('\n')), folder);
}

XDisplay::~XDisplay() {
    // start moves the display into the optional it returns, so this destructor also runs on the
    // moved-from temporary. running() has to be false there, or the new server would be signalled
    // at once.
    if (!server_.running()) return;
    ::kill(server_.pid(), SIGTERM);
    if (!server_.wait_until(Clock::now() + std::chrono::seconds(3))) server_.stop(SIGKILL);
}

ProgramOutput XDisplay::tool(const std::vector<std::string>& arguments) {
    return run_program(arguments, {{"DISPLAY", name_}}, folder_ / "x_tool.log", tool_deadline);
}

std::optional<std::string> XDisplay::window_of(pid_t pid, std::chrono::milliseconds deadline, std::string& why) {
    auto until = Clock::now() + deadline;
    // The search comes before the time check, so even a zero deadline gets one try; the last
    // search may run past the deadline, as it has tool_deadline of its own.
    do {
        // Without --sync: xdotool would wait for ever for a window that never comes.
        auto o = tool({"xdotool", "search", "--pid", std::to_string(pid)});
        std::istringstream lines(o.output);
        std::string first;
        if (std::getline(lines, first) && !first.empty() &&
            first.find_first_not_of("0123456789") == std::string::npos)
            return first;
        if (!o.started) {
            why = o.why;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < until);
    why = "DOSBox (pid " + std::to_string(pid) + ") showed no window on " + name_;
    return std::nullopt;
}

bool XDisplay::type_keys(const std::string& window, const std::vector<std::string>& keys, std::string& why) {
    // xdotool key without a window types into whatever has the focus, so the focus must have
    // arrived first.
    auto focus = tool({"xdotool", "windowfocus", "--sync", window});
    if (!focus.ended || focus.exit_code != 0) {
        why = "xdotool windowfocus failed: " + focus.why + focus.output;
        return false;
    }
    std::vector<std::string> arguments{"xdotool", "key", "--delay", "30"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    auto typed = tool(arguments);
    if (!typed.ended || typed.exit_code != 0) {
        why = "xdotool key failed: " + typed.why + typed.output;
        return false;
    }
    return true;
}

bool XDisplay::take_picture(const std::string& window, const fs::path& file, std::string& why) {
    auto o = tool({"import", "-window", window, "-depth", "8", file.string()});
    if (!o.ended || o.exit_code != 0 || !fs::exists(file)) {
        why = "import failed: " + o.why + o.output;
        return false;
    }
    return true;
}

std::uint32_t Picture::pixel(int x, int y) const {
    // x and y must lie inside the picture. At width 320, x 2 and y 1 give (1 * 320 + 2) * 3 = 966,
    // the offset of the red byte.
    std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
}

std::optional<Picture> read_ppm(const fs::path& path) {
    std::string bytes = read_file(path);
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    Picture p;
    in >> magic >> p.width >> p.height >> maximum;
    if (magic != "P6" || maximum != 255 || p.width <= 0 || p.height <= 0) return std::nullopt;
    in.get();  // the one blank after the header
    std::size_t size = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3;
    // The stream reads a copy of bytes, so its position is also an index into them. The header "P6
    // 640 400 255", with one blank after each item, puts the pixels at 15, and the file needs 15 +
    // 768,000 bytes; bytes beyond that are ignored.
    auto at = static_cast<std::size_t>(in.tellg());
    if (bytes.size() < at + size) return std::nullopt;
    p.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    return p;
}

}  // namespace folivex::dos
