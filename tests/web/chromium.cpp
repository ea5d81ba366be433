/*
 * Starts a headless browser as a child process and drives it with JSON commands over two pipes.
 * Chromium::call sends each command with a fresh id and reads messages until the answer with that
 * id comes, so commands run one at a time. BrowserPage adds a tab: it attaches a session, then
 * evaluates, types, takes screenshots and reads timings by commands sent in that session. A page
 * keeps a reference to its browser, so the browser must outlive it. A failed call throws
 * std::runtime_error; start turns that into a null pointer and a reason, and both destructors
 * swallow it.
 */
#include "web/chromium.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace folivex::web {

namespace {

// The time one command has to be answered, counted from when it has been written; events that
// arrive meanwhile do not extend it.
constexpr auto answer_time = std::chrono::seconds(30);

std::string chromium_program() {
    if (const char* named = std::getenv("FOLIVEX_CHROMIUM"); named && *named) return named;
    return "chromium";
}

// A pipe may take only part of a long command, so the rest is offered again from where the last
// write stopped.
void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the browser's command pipe is closed");
        done += static_cast<std::size_t>(n);
    }
}

// Gathers six bits a character and puts out a byte whenever eight are waiting. For TWFu, T is 19
// and W is 22: twelve bits are held, the top eight give 77 (M), and four stay for the next
// character. Padding and line breaks have no value and are skipped; bits left over at the end,
// fewer than eight, are dropped.
std::vector<std::uint8_t> from_base64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;
        bits = bits << 6 | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

}  // namespace

std::unique_ptr<Chromium> Chromium::start(const std::filesystem::path& scratch, std::string& why) {
    std::vector<std::string> arguments = {
        chromium_program(), "--headless", "--remote-debugging-pipe", "--no-first-run",
        "--no-default-browser-check", "--disable-gpu", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-extensions", "--mute-audio",
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--window-size=1500,1000", "--user-data-dir=" + (scratch / "profile").string(),
    };
    // Chromium's sandbox refuses to start as root; the reader's browser
    // keeps it.
    if (::geteuid() == 0) arguments.push_back("--no-sandbox");
    arguments.push_back("about:blank");

    // argv points into the strings of arguments, so that vector must not change from here until
    // the exec.
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string log = (scratch / "chromium.log").string();

    // Index 0 is the read end and 1 the write end. Close-on-exec keeps the parent's own ends out
    // of the browser; the copies that dup2 makes on descriptors 3 and 4 do not inherit the flag
    // and so survive the exec.
    int commands[2], answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        why = std::string("fork: ") + std::strerror(errno);
        return nullptr;
    }
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 3 and 4 are the protocol's; the pipes' ends are moved
        // out of the way first so that none is overwritten before it is used.
        int in_end = ::fcntl(commands[0], F_DUPFD, 10);
        int out_end = ::fcntl(answers[1], F_DUPFD, 10);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::dup2(in_end, 3);
        ::dup2(out_end, 4);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    // From here the object owns the child and the parent's two pipe ends, so giving up below runs
    // the destructor, which ends and reaps the process.
    auto browser = std::unique_ptr<Chromium>(new Chromium(pid, commands[1], answers[0]));
    try {
        // The fork succeeds even when the program cannot be run, as the exec fails only in the
        // child. A first answered command is the proof that the browser is up.
        browser->call("Browser.getVersion");
    } catch (const std::exception& e) {
        why = chromium_program() + " did not answer (" + e.what() + "); see " + log;
        return nullptr;
    }
    return browser;
}

Chromium::~Chromium() {
    try {
        call("Browser.close");
    } catch (const std::exception&) {
    }
    ::close(commands_);
    ::close(answers_);
    // Whether or not the request was answered, the child gets ten seconds to go; after that it is
    // killed and waited for, so that no zombie is left.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// One read may bring part of a message or several. Whatever follows the first zero byte stays in
// buffer_ for the next call, and a message already complete there is given out before the deadline
// is looked at.
Json Chromium::next_message(Clock::time_point deadline) {
    for (;;) {
        if (auto end = buffer_.find('\0'); end != std::string::npos) {
            std::string message = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return Json::parse(message);
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw std::runtime_error("no answer from the browser in time");
        pollfd p{answers_, POLLIN, 0};
        // A timeout or an interrupting signal goes round again, where the time left is worked out
        // anew.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char bytes[65536];
        ssize_t n = ::read(answers_, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the browser closed its pipe");
        buffer_.append(bytes, static_cast<std::size_t>(n));
    }
}

Json Chromium::call(const std::string& method, const Json& params, const std::string& session) {
    int id = next_id_++;
    Json command = {{"id", id}, {"method", method}, {"params", params}};
    if (!session.empty()) command["sessionId"] = session;
    // dump escapes control characters inside strings, so the zero byte added here is the only one
    // in the command.
    write_all(commands_, command.dump() + '\0');
    auto deadline = Clock::now() + answer_time;
    for (;;) {
        Json message = next_message(deadline);
        if (!message.contains("id") || message["id"] != id) continue;  // an event, or an older answer
        if (message.contains("error")) throw std::runtime_error(method + ": " + message["error"].dump());
        return message["result"];
    }
}

BrowserPage::BrowserPage(Chromium& browser, const std::filesystem::path& page,
                         const std::filesystem::path& downloads, const std::string& fragment)
    : browser_(browser) {
    browser_.call("Browser.setDownloadBehavior",
                  {{"behavior", "allow"}, {"downloadPath", downloads.string()}});
    // The tab starts blank so that the metrics and the focus emulation are switched on before the
    // page's own scripts run.
    target_ = browser_.call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
    // With flatten, the tab's commands and answers travel on the same pipe, marked by the
    // sessionId that call adds.
    session_ = browser_.call("Target.attachToTarget", {{"targetId", target_}, {"flatten", true}})["sessionId"];
    browser_.call("Performance.enable", Json::object(), session_);
    browser_.call("Emulation.setFocusEmulationEnabled", {{"enabled", true}}, session_);
    browser_.call("Page.navigate", {{"url", "file://" + std::filesystem::absolute(page).string() + fragment}},
                  session_);
    // The order of the conditions matters: folivexPage may not exist yet while the page loads, and
    // && stops before its members are touched.
    if (!wait_until("window.folivexPage !== undefined && folivexPage.memory !== null && folivexPage.idle()",
                    std::chrono::seconds(20)))
        throw std::runtime_error("the page did not start its viewer: " +
                                 evaluate("document.getElementById('keys').textContent").dump());
}

Json BrowserPage::call(const std::string& method, const Json& params) {
    return browser_.call(method, params, session_);
}

BrowserPage::~BrowserPage() {
    try {
        browser_.call("Target.closeTarget", {{"targetId", target_}});
    } catch (const std::exception&) {
    }
}

Json BrowserPage::evaluate(const std::string& expression) {
    Json result = browser_.call("Runtime.evaluate",
                                {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}},
                                session_);
    if (result.contains("exceptionDetails"))
        throw std::runtime_error(expression + ": " + result["exceptionDetails"].dump());
    // An expression that gives undefined has no value in the answer and comes back as a null Json.
    return result["result"].value("value", Json());
}

bool BrowserPage::wait_until(const std::string& expression, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Boolean turns a truthy value into true. The expression is tried before the clock is
        // looked at, so it is evaluated at least once even with a timeout of zero; one that throws
        // ends the wait with evaluate's exception.
        if (evaluate("Boolean(" + expression + ")") == true) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void BrowserPage::press(const std::string& code, const std::string& key, int key_code, int modifiers,
                        const std::string& text) {
    // A keyDown with text also enters the character; a rawKeyDown is the key alone, as for the
    // arrows or Ctrl+S.
    Json down = {{"type", text.empty() ? "rawKeyDown" : "keyDown"}, {"code", code}, {"key", key},
                 {"windowsVirtualKeyCode", key_code}, {"modifiers", modifiers}};
    if (!text.empty()) down["text"] = text;
    browser_.call("Input.dispatchKeyEvent", down, session_);
    browser_.call("Input.dispatchKeyEvent",
                  {{"type", "keyUp"}, {"code", code}, {"key", key}, {"windowsVirtualKeyCode", key_code},
                   {"modifiers", modifiers}},
                  session_);
}

namespace {

constexpr int shift_bit = 8, ctrl_bit = 2, alt_bit = 1;  // the protocol's modifier bits

struct NamedKey {
    const char* name;
    const char* code;
    const char* key;
    int key_code;
    const char* text;
};

constexpr NamedKey named_keys[] = {
    {"Esc", "Escape", "Escape", 27, ""},       {"Enter", "Enter", "Enter", 13, "\r"},
    {"Tab", "Tab", "Tab", 9, ""},              {"Backspace", "Backspace", "Backspace", 8, ""},
    {"Space", "Space", " ", 32, " "},          {"Up", "ArrowUp", "ArrowUp", 38, ""},
    {"Down", "ArrowDown", "ArrowDown", 40, ""}, {"Left", "ArrowLeft", "ArrowLeft", 37, ""},
    {"Right", "ArrowRight", "ArrowRight", 39, ""}, {"Home", "Home", "Home", 36, ""},
    {"End", "End", "End", 35, ""},             {"PgUp", "PageUp", "PageUp", 33, ""},
    {"PgDn", "PageDown", "PageDown", 34, ""},  {"Ins", "Insert", "Insert", 45, ""},
    {"Del", "Delete", "Delete", 46, ""},
};

// The key of a US keyboard that types a character, and whether with Shift.
struct TypedKey {
    std::string code;
    int key_code;
    bool shift;
};

std::optional<TypedKey> typed_key(char c) {
    // The two cases of a letter lie 32 apart: a (97) gives KeyA with key code 65, the same key as
    // A but without Shift.
    if (c >= 'a' && c <= 'z') return TypedKey{std::string("Key") + char(c - 32), c - 32, false};
    if (c >= 'A' && c <= 'Z') return TypedKey{std::string("Key") + c, c, true};
    if (c >= '0' && c <= '9') return TypedKey{std::string("Digit") + c, c, false};
    switch (c) {
    case ' ': return TypedKey{"Space", 32, false};
    case '.': return TypedKey{"Period", 190, false};
    case ',': return TypedKey{"Comma", 188, false};
    case '-': return TypedKey{"Minus", 189, false};
    case ':': return TypedKey{"Semicolon", 186, true};
    case '\\': return TypedKey{"Backslash", 220, false};
    default: return std::nullopt;
    }
}

}  // namespace

void BrowserPage::type(const std::string& script) {
    std::size_t i = 0;
    while (i < script.size()) {
        if (script[i] == ' ') {
            ++i;
            continue;
        }
        if (script[i] == '"') {
            std::size_t close = script.find('"', i + 1);
            for (char c : script.substr(i + 1, close - i - 1)) {
                auto k = typed_key(c);
                if (!k) throw std::runtime_error(std::string("no key types ") + c);
                press(k->code, std::string(1, c), k->key_code, k->shift ? shift_bit : 0, std::string(1, c));
            }
            i = close + 1;
            continue;
        }
        std::size_t end = script.find(' ', i);
        std::string token = script.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? script.size() : end;
        if (token.starts_with("wait:")) continue;
        bool found = false;
        for (const auto& k : named_keys)
            if (token == k.name) {
                press(k.code, k.key, k.key_code, 0, k.text);
                found = true;
            }
        if (found) continue;
        // F followed by digits only: F1 has key code 112 and F10 has 121, and the token itself
        // serves as both code and key.
        if (token.size() >= 2 && token[0] == 'F' && token.find_first_not_of("0123456789", 1) == std::string::npos) {
            int n = std::stoi(token.substr(1));
            press(token, token, 111 + n, 0);
            continue;
        }
        // Takes one capital letter after the prefix: Ctrl+S presses KeyS with the key s (83 + 32 =
        // 115), key code 83 and modifier 2. No text goes along, so no letter is entered.
        for (auto [prefix, bit] : {std::pair{"Ctrl+", ctrl_bit}, std::pair{"Alt+", alt_bit}}) {
            std::string p = prefix;
            if (token.size() == p.size() + 1 && token.starts_with(p)) {
                char letter = token.back();
                press(std::string("Key") + letter, std::string(1, char(letter + 32)), letter, bit);
                found = true;
            }
        }
        if (!found) throw std::runtime_error("the test knows no key " + token);
    }
}

std::vector<std::uint8_t> BrowserPage::screenshot(double x, double y, double width, double height) {
    Json result = browser_.call(
        "Page.captureScreenshot",
        {{"format", "png"}, {"clip", {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"scale", 1}}}},
        session_);
    return from_base64(result["data"]);
}

// The figure is a running total, so a caller that measures a span takes the difference of two
// calls. It relies on the Performance.enable sent by the constructor.
double BrowserPage::busy_seconds() {
    Json metrics = browser_.call("Performance.getMetrics", Json::object(), session_);
    for (const auto& metric : metrics["metrics"])
        if (metric["name"] == "TaskDuration") return metric["value"];
    throw std::runtime_error("the browser gives no task duration");
}

}  // namespace folivex::web
