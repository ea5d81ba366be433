/*
 * Replays a key script on folivex play and checks its screen against the one DOSBox wrote.
 * screens_as_play takes the screens in step order and hands each to screen_as_play, which runs the
 * script on the engines through play_screen, brings the DOSBox screen into the same text form with
 * as_play_screen and lets same_screen compare the two. Failures travel upwards as assertion
 * results, gaining context on the way, and the first one ends the comparison.
 */
#include "dos/play_comparison.hpp"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/run_folivex.hpp"
#include "dos/key_file.hpp"
#include "scratch_folder.hpp"

namespace folivex::dos {

using testing::ScratchFolder;
using testing::write_file;

namespace fs = std::filesystem;

const std::vector<Engine>& engines() {
    static const std::vector<Engine> both = {{"C++ viewer", ""}, {"8086 engine", "--engine 8086"}};
    return both;
}

PlayScreen play_screen(const fs::path& executable, const std::string& script, const Engine& engine,
                       int mode, const fs::path& folder) {
    write_file(folder / "keys.txt", script);
    std::string arguments = "play '" + executable.string() + "' --attributes --keys-file keys.txt --mode " +
                            std::to_string(mode);
    if (!engine.option.empty()) arguments += ' ' + engine.option;
    auto o = testing::run_folivex(arguments, folder.string());
    fs::remove(folder / "keys.txt");
    PlayScreen s;
    if (o.status != 0) {
        s.error = "folivex " + arguments + " failed: " + o.err;
        return s;
    }
    std::istringstream lines(o.out);
    std::string line;
    for (int r = 0; r < 25 && std::getline(lines, line); ++r) s.rows.push_back(line);
    for (int r = 0; r < 25 && std::getline(lines, line); ++r) s.attributes.push_back(line);
    while (std::getline(lines, line)) {
        if (std::sscanf(line.c_str(), "cursor %d %d", &s.cursor_row, &s.cursor_column) == 2) continue;
        if (line.starts_with("run ")) s.runs.push_back(line);
        else s.end = line;
    }
    // same_screen indexes all 25 rows without asking for the size, so short output has to become
    // an error here.
    if (s.rows.size() != 25 || s.attributes.size() != 25)
        s.error = "folivex play printed an unexpected screen:\n" + o.out;
    return s;
}

PlayScreen as_play_screen(const DosScreen& screen) {
    PlayScreen s;
    for (int r = 0; r < 25; ++r) {
        s.rows.push_back(screen.glyphs(r));
        std::string hex;
        for (int c = 0; c < 80; ++c) {
            // Two digits and the closing zero. Attribute 7 gives "07", so column c stands at
            // character 2 * c of the row.
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", screen.attribute(r, c));
            hex += pair;
        }
        s.attributes.push_back(hex);
    }
    s.cursor_row = screen.cursor_row;
    s.cursor_column = screen.cursor_column;
    return s;
}

::testing::AssertionResult same_screen(const PlayScreen& dosbox, const PlayScreen& play) {
    if (!play.error.empty()) return ::testing::AssertionFailure() << play.error;
    std::ostringstream differences;
    int shown = 0;
    // The limit is tested once a row and a row can add two entries, so three entries followed by a
    // row that differs in both give five.
    for (int r = 0; r < 25 && shown < 4; ++r) {
        if (dosbox.rows[r] != play.rows[r]) {
            differences << "row " << r << " characters:\n  DOSBox |" << dosbox.rows[r] << "|\n  play   |"
                        << play.rows[r] << "|\n";
            ++shown;
        }
        if (dosbox.attributes[r] != play.attributes[r]) {
            differences << "row " << r << " attributes:\n  DOSBox " << dosbox.attributes[r] << "\n  play   "
                        << play.attributes[r] << "\n";
            ++shown;
        }
    }
    if (dosbox.cursor_row != play.cursor_row || dosbox.cursor_column != play.cursor_column)
        differences << "cursor: DOSBox " << dosbox.cursor_row << ',' << dosbox.cursor_column << ", play "
                    << play.cursor_row << ',' << play.cursor_column << "\n";
    if (differences.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.str();
}

::testing::AssertionResult screen_as_play(const DosScreen& screen, const fs::path& executable,
                                          const std::string& script, int mode) {
    if (screen.mode != mode)
        return ::testing::AssertionFailure() << "the screen is in video mode " << +screen.mode << ", not " << mode;
    for (const Engine& engine : engines()) {
        // A new folder for each engine, so that a file one run leaves cannot meet the next.
        ScratchFolder folder("play");
        auto same = same_screen(as_play_screen(screen), play_screen(executable, script, engine, mode, folder.path));
        if (!same) return ::testing::AssertionFailure() << "it differs from " << engine.name << ":\n" << same.message();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult screens_as_play(const DosRun& run, const fs::path& executable,
                                           const std::vector<std::string>& steps, int mode) {
    // Each screen is checked by runs from the start: three steps give scripts of one, two and
    // three steps. The counts are compared only afterwards, so a screen that differs is reported
    // ahead of a missing one.
    for (std::size_t n = 0; n < steps.size() && n < run.screens.size(); ++n) {
        std::string script = script_through(steps, n);
        auto same = screen_as_play(run.screens[n], executable, script, mode);
        if (!same) {
            for (char& c : script)
                if (c == '\n') c = ' ';
            // For a script of nothing but blanks both searches give npos: the first erase empties
            // the string, and npos + 1 wraps to 0, a valid position for the second.
            script.erase(0, script.find_first_not_of(' '));
            script.erase(script.find_last_not_of(' ') + 1);
            return ::testing::AssertionFailure()
                   << "screen " << n + 1 << ", after the keys \"" << script << "\": " << same.message();
        }
    }
    if (run.screens.size() != steps.size())
        return ::testing::AssertionFailure()
               << "DOSBox wrote " << run.screens.size() << " screens for " << steps.size()
               << " steps: the program ended, or stopped asking for keys, after step " << run.screens.size();
    return ::testing::AssertionSuccess();
}

}  // namespace folivex::dos
