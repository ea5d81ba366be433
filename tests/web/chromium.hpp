// Headless Chromium for the page tests, driven over its DevTools protocol
// on a pair of pipes (--remote-debugging-pipe): commands go to the
// browser's descriptor 3, answers and events come from its descriptor 4,
// each a JSON message ended by a zero byte. The browser is the chromium on
// PATH, or the program FOLIVEX_CHROMIUM names; it gets a profile of its own
// in a scratch folder and is ended by its own process id.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace folivex::web {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

class Chromium {
public:
    // Nothing, with the reason in why, when the browser cannot be started.
    static std::unique_ptr<Chromium> start(const std::filesystem::path& scratch, std::string& why);
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;
    ~Chromium();

    // Runs a command and gives its result; throws std::runtime_error with the
    // browser's message when it fails or gives no answer in time.
    Json call(const std::string& method, const Json& params = Json::object(),
              const std::string& session = "");

private:
    Chromium(pid_t pid, int commands, int answers) : pid_(pid), commands_(commands), answers_(answers) {}
    Json next_message(Clock::time_point deadline);

    pid_t pid_;
    int commands_;
    int answers_;
    int next_id_ = 1;
    std::string buffer_;
};

// One tab of the browser with a page loaded from a file.
class BrowserPage {
public:
    // Opens the page, with a fragment ("#line=200") or none; downloads go to
    // `downloads`. Throws std::runtime_error when the page does not load.
    BrowserPage(Chromium&, const std::filesystem::path& page, const std::filesystem::path& downloads,
                const std::string& fragment = "");
    // Runs a command of the protocol in this tab.
    Json call(const std::string& method, const Json& params = Json::object());
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;
    ~BrowserPage();

    // The value of a JavaScript expression (promises awaited).
    Json evaluate(const std::string& expression);
    // Whether the expression became true before the timeout.
    bool wait_until(const std::string& expression, std::chrono::milliseconds timeout);

    // Types the keys of a key script as a person types them: named keys
    // ("PgDn", "F1", "Ctrl+S", "Enter") and quoted texts; wait:N tokens are
    // left out. Throws for a key it does not know.
    void type(const std::string& script);
    // Presses one key by its KeyboardEvent values.
    void press(const std::string& code, const std::string& key, int key_code, int modifiers,
               const std::string& text = "");

    // The page's screenshot of a rectangle in CSS pixels, as PNG bytes.
    std::vector<std::uint8_t> screenshot(double x, double y, double width, double height);
    // The page's busy time so far (the browser's task duration), in seconds.
    double busy_seconds();

private:
    Chromium& browser_;
    std::string target_;
    std::string session_;
};

}  // namespace folivex::web
