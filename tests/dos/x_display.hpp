// An X server of the test's own (Xvfb, started with -noreset, without which
// it is flaky under DOSBox), for the run that shows DOSBox's real window:
// keys typed into the window with xdotool, the window's picture taken with
// ImageMagick's import. The server is stopped by its process id when the
// display goes.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos/child_process.hpp"

namespace folivex::dos {

class XDisplay {
public:
    // Starts the server on a display number it picks itself; nothing, with
    // the reason in why, when it does not come up.
    static std::optional<XDisplay> start(const std::filesystem::path& folder, std::string& why);

    XDisplay(XDisplay&&) = default;
    XDisplay& operator=(XDisplay&&) = delete;
    // Stops the server with SIGTERM, so that it removes its lock file and
    // socket; with SIGKILL should it not end within seconds.
    ~XDisplay();

    const std::string& name() const { return name_; }  // ":N"

    // The first window of the process, once it has one, by the deadline.
    std::optional<std::string> window_of(pid_t, std::chrono::milliseconds deadline, std::string& why);
    // Gives the window the focus and types the keys (xdotool's key names,
    // such as Next or Escape), 30 ms apart.
    bool type_keys(const std::string& window, const std::vector<std::string>& keys, std::string& why);
    // The window's picture, 8 bits a channel, in the format that the file
    // name's extension names (png, ppm).
    bool take_picture(const std::string& window, const std::filesystem::path& file, std::string& why);

private:
    XDisplay(ChildProcess server, std::string name, std::filesystem::path folder)
        : server_(std::move(server)), name_(std::move(name)), folder_(std::move(folder)) {}
    ProgramOutput tool(const std::vector<std::string>& arguments);

    ChildProcess server_;
    std::string name_;
    std::filesystem::path folder_;
};

// A picture in binary PPM form (P6, 8 bits a channel).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // The red, green and blue of a pixel as one number, 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const;
};
std::optional<Picture> read_ppm(const std::filesystem::path&);

}  // namespace folivex::dos
