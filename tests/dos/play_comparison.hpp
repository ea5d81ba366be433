// Holding DOSBox's screens against folivex play: the same document
// executable and the same keys on the virtual PC, on each engine that
// folivex play has (the C++ viewer and the 8086 engine), cell for cell (characters and attributes) and the
// cursor.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dosbox_run.hpp"

namespace folivex::dos {

struct Engine {
    std::string name;
    std::string option;  // what folivex play is given to choose it
};

// The engines the screens are compared with: the C++ viewer, and the 8086
// engine that runs the executable's own code.
const std::vector<Engine>& engines();

// What folivex play printed: 25 rows of glyphs, 25 rows of attributes in
// hex, the cursor and how the run ended.
struct PlayScreen {
    std::vector<std::string> rows;
    std::vector<std::string> attributes;
    int cursor_row = -1;
    int cursor_column = -1;
    std::vector<std::string> runs;  // "run PATH TAIL" lines
    std::string end;                // "waiting", "ended 0", "stuck"
    std::string error;              // when play did not run
};

// folivex play of the executable with the script, run in the folder (where
// a T command's file lands).
PlayScreen play_screen(const std::filesystem::path& executable, const std::string& script,
                       const Engine&, int mode, const std::filesystem::path& folder);

// The DOSBox screen in play's form.
PlayScreen as_play_screen(const DosScreen&);

// Equal cells and cursor, or the rows that differ, shown side by side.
::testing::AssertionResult same_screen(const PlayScreen& dosbox, const PlayScreen& play);

// A screen against folivex play of the executable with the script, on
// every engine, in the video mode given.
::testing::AssertionResult screen_as_play(const DosScreen&, const std::filesystem::path& executable,
                                          const std::string& script, int mode = 3);

// Screen n of the run against folivex play of the steps 0 to n; a run with
// too few screens fails at the first one missing.
::testing::AssertionResult screens_as_play(const DosRun&, const std::filesystem::path& executable,
                                           const std::vector<std::string>& steps, int mode = 3);

}  // namespace folivex::dos
