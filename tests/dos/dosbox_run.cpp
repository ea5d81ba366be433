/*
 * Runs batch commands in a DOSBox child process and reports how the run ended, with the screens
 * dumped on the way. The constructor lays out a scratch folder with the two drives; start() writes
 * the key file, batch file and configuration there and launches DOSBox, and finish() waits for it
 * and judges the result. The two sides talk only through files on drive C:, so the marker files
 * and numbered dumps decide what is reported. Each finish() belongs to one start(), since it lets
 * go of the process.
 */
#include "dos/dosbox_run.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <deque>
#include <sstream>

#include "dos/key_file.hpp"
#include "base/code_page_437.hpp"

namespace folivex::dos {

namespace fs = std::filesystem;

namespace {

constexpr const char* key_file_name = "KEYS.DAT";
constexpr const char* end_marker = "RUN.END";        // the batch file's last line writes it
constexpr const char* feeder_error = "FEEDER.ERR";   // what the feeder said when it did not load
// 80 x 25 cells of two bytes make 4000, then one byte each for cursor row, cursor column and video
// mode.
constexpr std::size_t screen_file_size = 4003;

// Two digits at least: 1 gives DUMP01.BIN, 12 gives DUMP12.BIN.
std::string screen_file_name(std::size_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "DUMP%02zu.BIN", n);
    return name;
}

// The last lines of DOSBox's own output, for a report.
std::string last_words(const fs::path& log) {
    std::istringstream in(read_file(log));
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        // Keeps a sliding window of six: of eight lines, the first two are dropped.
        if (lines.size() > 6) lines.pop_front();
    }
    std::string out;
    for (const auto& line : lines) out += line + '\n';
    return out;
}

}  // namespace

std::string DosScreen::glyphs(int row) const {
    std::string out;
    for (int c = 0; c < 80; ++c) append_utf8(out, code_page_437[character(row, c)]);
    return out;
}

std::string DosScreen::text(int row) const {
    std::string out;
    for (int c = 0; c < 80; ++c) out += character(row, c) == 0 ? ' ' : static_cast<char>(character(row, c));
    // On an all-blank row the search returns npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

// The drive paths are built from folder_, so it must stay declared before them in the class.
DosBox::DosBox(DosBoxOptions options)
    : options_(std::move(options)), folder_("dosbox"), drive_c_(folder_ / "c"), drive_d_(folder_ / "d") {
    fs::create_directories(drive_c_);
    fs::create_directories(drive_d_);
    // The drive C: directory must exist by now; copy_file throws if a program is missing.
    for (const fs::path& program : {fs::path(FOLIVEX_KEY_FEEDER), fs::path(FOLIVEX_GRAPHICS_LAUNCHER),
                                    fs::path(FOLIVEX_KEY_ECHO)})
        fs::copy_file(program, drive_c_ / program.filename());
}

void DosBox::put(const std::string& name, std::span<const std::uint8_t> bytes) const {
    write_file(drive_c_ / name, bytes);
}

void DosBox::put(const std::string& name, std::string_view bytes) const { write_file(drive_c_ / name, bytes); }

// CALL brings control back to the autoexec section after RUN.BAT, so that EXIT is reached and
// DOSBox ends by itself; finish() relies on that to return before the deadline.
std::string DosBox::configuration() const {
    std::ostringstream c;
    c << "[sdl]\nfullscreen=false\noutput=surface\nusescancodes=true\n"
      << "mapperfile=" << (folder_ / "mapper.map").string() << "\n"
      << "[dosbox]\nmachine=" << options_.machine << "\ncaptures=" << (folder_ / "capture").string() << "\n"
      << "[render]\nframeskip=0\naspect=false\nscaler=none\n"
      << "[cpu]\ncore=auto\ncycles=max\n"
      << "[mixer]\nnosound=true\n"
      << "[midi]\nmpu401=none\nmididevice=none\n"
      << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
      << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
      << "[joystick]\njoysticktype=none\n"
      << "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
      << "[dos]\nkeyboardlayout=none\n"
      << "[ipx]\nipx=false\n"
      << "[autoexec]\n@ECHO OFF\n"
      << "MOUNT C \"" << drive_c_.string() << "\"\n"
      << "MOUNT D \"" << drive_d_.string() << "\" -t cdrom\n"
      << "C:\nCALL RUN.BAT\nEXIT\n";
    return c.str();
}

std::string DosBox::batch_file(const std::vector<std::string>& commands) const {
    bool window = options_.display.has_value();
    std::string load = window ? "FEEDER /P" : std::string("FEEDER ") + key_file_name;
    std::string b = "@ECHO OFF\r\n" + load + "\r\nIF ERRORLEVEL 1 GOTO nofeeder\r\nCLS\r\n";
    for (const auto& command : commands) b += command + "\r\n";
    if (!window) b += "FEEDER\r\n";
    // The failure branch loads the feeder a second time, because the first attempt's message went
    // to the screen and only a redirected one can be read by the host. The GOTO keeps a good run
    // out of that branch, and the branch leaves the end marker unwritten.
    b += std::string("ECHO end> ") + end_marker + "\r\nGOTO end\r\n:nofeeder\r\n" + load + " > " +
         feeder_error + "\r\n:end\r\n";
    return b;
}

bool DosBox::start(const std::vector<std::string>& commands, const std::vector<std::string>& steps) {
    // Clears the last run's result first, so a failure below leaves only its own reason for
    // finish() to return.
    run_ = DosRun{};
    auto keys = make_key_file(steps);
    if (!keys) {
        run_.why = "the key script cannot be given to the key feeder: " + keys.error;
        return false;
    }
    put(key_file_name, *keys.value);
    put("RUN.BAT", batch_file(commands));
    fs::path config = folder_ / "dosbox.conf";
    write_file(config, configuration());

    ChildProcess::EnvironmentChanges environment{
        {"HOME", folder_.path.string()},
        {"SDL_AUDIODRIVER", "dummy"},
        {"SDL_VIDEODRIVER", options_.display ? "x11" : "dummy"},
        {"DISPLAY", options_.display},
    };
    // Taken before the launch, so DOSBox's startup counts against the deadline.
    started_at_ = Clock::now();
    auto dosbox = ChildProcess::start({options_.program, "-conf", config.string()}, environment,
                                      folder_ / "dosbox.log", run_.why);
    if (!dosbox) return false;
    dosbox_.emplace(std::move(*dosbox));
    // Kept in the result because finish() drops the process object, after which pid() gives -1.
    run_.pid = dosbox_->pid();
    return true;
}

bool DosBox::running() { return dosbox_ && !dosbox_->ended(); }

// Reads dumps from number 1 up to the first that is not exactly 4003 bytes. During a run, a dump
// still being written is therefore left out, and nothing after a gap is reached.
std::vector<DosScreen> DosBox::screens() const {
    std::vector<DosScreen> out;
    for (std::size_t n = 1;; ++n) {
        std::string bytes = read_file(drive_c_ / screen_file_name(n));
        if (bytes.size() != screen_file_size) break;
        DosScreen s;
        std::copy(bytes.begin(), bytes.begin() + 4000, s.video.begin());
        s.cursor_row = static_cast<std::uint8_t>(bytes[4000]);
        s.cursor_column = static_cast<std::uint8_t>(bytes[4001]);
        s.mode = static_cast<std::uint8_t>(bytes[4002]);
        out.push_back(s);
    }
    return out;
}

DosRun DosBox::finish() {
    if (!dosbox_) {
        run_.end = DosRun::End::not_started;
        return run_;
    }
    // The deadline is absolute: with 30 s allowed and 12 s spent since start(), 18 s remain here.
    auto status = dosbox_->wait_until(started_at_ + options_.deadline);
    run_.seconds = std::chrono::duration<double>(Clock::now() - started_at_).count();
    fs::path log = folder_ / "dosbox.log";
    if (!status) {
        dosbox_->stop(SIGKILL);
        run_.end = DosRun::End::deadline_passed;
        run_.why = "DOSBox (pid " + std::to_string(run_.pid) + ") was still running after " +
                   std::to_string(options_.deadline.count()) + " s and was killed; it said:\n" +
                   last_words(log);
    } else if (WIFSIGNALED(*status)) {
        run_.end = DosRun::End::broken;
        run_.why = "DOSBox died of signal " + std::to_string(WTERMSIG(*status)) + "; it said:\n" +
                   last_words(log);
    } else if (fs::exists(drive_c_ / feeder_error)) {
        // Tested before the end marker, which is absent in this case too; the other order would
        // hide the feeder's own message.
        run_.end = DosRun::End::broken;
        run_.why = "the key feeder did not load: " + read_file(drive_c_ / feeder_error);
    } else if (!fs::exists(drive_c_ / end_marker)) {
        run_.end = DosRun::End::broken;
        run_.why = "DOSBox ended before the end of its batch file; it said:\n" + last_words(log);
    } else {
        run_.end = DosRun::End::finished;
    }
    // Screens are collected however the run ended, so a killed run still shows how far it got.
    run_.screens = screens();
    dosbox_.reset();
    return run_;
}

DosRun DosBox::run(const std::vector<std::string>& commands, const std::vector<std::string>& steps) {
    // The result can be ignored: after a failed start, finish() finds no process and returns
    // not_started with the reason.
    start(commands, steps);
    return finish();
}

}  // namespace folivex::dos
