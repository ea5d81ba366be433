// A run of DOS programs in DOSBox with no one at the machine: a scratch
// folder of the test's own mounted as drive C:, a configuration written for
// the run (SDL's dummy video and audio drivers, cycles=max, no sound), the
// key feeder loaded with a key script, and the screens it wrote read back.
// The run has a deadline of its own: DOSBox exits with 0 even when it is
// killed, so only the harness can tell a hang, and it kills the one DOSBox
// it started, by its process id.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos/child_process.hpp"
#include "scratch_folder.hpp"

namespace folivex::dos {

using testing::ScratchFolder;
using testing::read_file;
using testing::write_file;

// One screen as the key feeder wrote it.
struct DosScreen {
    std::array<std::uint8_t, 4000> video{};
    std::uint8_t cursor_row = 0;
    std::uint8_t cursor_column = 0;
    std::uint8_t mode = 0;

    std::uint8_t character(int row, int column) const { return video[(row * 80 + column) * 2]; }
    std::uint8_t attribute(int row, int column) const { return video[(row * 80 + column) * 2 + 1]; }
    // The row's characters as code page 437 glyphs in UTF-8.
    std::string glyphs(int row) const;
    // The row's characters as bytes, zero bytes as blanks, trailing blanks dropped.
    std::string text(int row) const;
    friend bool operator==(const DosScreen&, const DosScreen&) = default;
};

struct DosRun {
    enum class End {
        finished,         // the batch file ran to its end
        not_started,      // DOSBox could not be started
        deadline_passed,  // killed at the deadline
        broken,           // DOSBox ended, but not at the end of the batch file
    };
    End end = End::not_started;
    std::string why;  // for every end but finished: what happened, with DOSBox's last words
    std::vector<DosScreen> screens;
    pid_t pid = -1;
    double seconds = 0;
    bool finished() const { return end == End::finished; }
};

struct DosBoxOptions {
    std::string program = "dosbox";
    std::string machine = "svga_s3";     // hercules for mode 7
    std::chrono::seconds deadline{30};
    // An X display (":5") to show the window on; without one, SDL's dummy
    // drivers. The key feeder then lets the keys of the window through.
    std::optional<std::string> display = std::nullopt;
};

class DosBox {
public:
    explicit DosBox(DosBoxOptions = {});

    // Drive C:, where the tests put their files and the programs write
    // theirs. It holds the DOS programs of the tests as the build assembled
    // them: FEEDER.COM, the key feeder (key_feeder.asm); GRAPHICS.COM, which
    // runs a program in video mode 4 (graphics_launcher.asm); KEYECHO.COM,
    // which shows the keys it gets (key_echo.asm).
    const std::filesystem::path& drive_c() const { return drive_c_; }
    // Drive D:, mounted as a CD-ROM drive: DOS cannot write there, whoever
    // runs DOSBox, while a host file's permissions do not bind root.
    const std::filesystem::path& drive_d() const { return drive_d_; }
    void put(const std::string& name, std::span<const std::uint8_t> bytes) const;
    void put(const std::string& name, std::string_view bytes) const;

    // Starts DOSBox on a batch file that loads the key feeder with the steps
    // (key_file.hpp), clears the screen, runs the commands, asks the feeder
    // for a last key (so that the screen a program leaves is written even
    // when it asks for no more keys) and ends; then waits for it.
    DosRun run(const std::vector<std::string>& commands, const std::vector<std::string>& steps);

    // The same in two halves, for a test that acts while DOSBox runs.
    bool start(const std::vector<std::string>& commands, const std::vector<std::string>& steps);
    DosRun finish();
    // The screens written so far.
    std::vector<DosScreen> screens() const;
    // Whether DOSBox is still running.
    bool running();

    pid_t pid() const { return dosbox_ ? dosbox_->pid() : -1; }

private:
    std::string configuration() const;
    std::string batch_file(const std::vector<std::string>& commands) const;

    DosBoxOptions options_;
    ScratchFolder folder_;
    std::filesystem::path drive_c_;
    std::filesystem::path drive_d_;
    std::optional<ChildProcess> dosbox_;
    DosRun run_;
    Clock::time_point started_at_;
};


}  // namespace folivex::dos
