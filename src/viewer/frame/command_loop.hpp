// The spine of the viewer. start_viewer checks the screen, sets the view and
// enters the command loop at its redraw; the loop runs until exit_viewer. At
// its head it takes the requests the document's commands left (quit, label
// jump, auto-scroll, go to the top), and only then reads a key and runs the
// routine the key map gives.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/core/key_map.hpp"
#include "viewer/core/resume.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

// Runs the viewer until the program ends.
void start_viewer(Viewer&);

// The loop, entered at one of its steps; returns when the program has ended.
void command_loop(Viewer&, Resume);

// Clears the text area, draws the title and the text area; the status update
// follows unless a command abandoned the drawing.
Resume redraw_screen(Viewer&);

struct CommandKey {
    std::uint8_t index = 0;  // 0 to 15
    std::uint8_t label = 0;  // '0' to '9' for index 0
};

// Waits for a key that maps to a command; S and s switch the output path on
// the way.
CommandKey read_command_key(Viewer&);

// Clears the status row, parks the cursor on row 23 and ends the program.
void exit_viewer(Viewer&);

using CommandRoutine = Resume (*)(Viewer&, std::uint8_t label);
extern const std::array<CommandRoutine, command_count> command_routines;

}  // namespace folivex
