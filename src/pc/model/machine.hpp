// One PC: the model of its state and the services over it, wired together.
// A back end makes a machine from the parts that are its own (where keys and
// ticks come from, where the printers' bytes and the programs started go)
// and either lets the C++ viewer call the services through MachinePlatform
// or lets the 8086 engine call them from the executable's interrupts.
#pragma once

#include <cstdint>
#include <string>

#include "pc/model/clock_service.hpp"
#include "pc/model/dos_console.hpp"
#include "pc/model/dos_files.hpp"
#include "pc/model/dos_programs.hpp"
#include "pc/model/keyboard_service.hpp"
#include "pc/model/pc_model.hpp"
#include "pc/model/printers.hpp"
#include "pc/model/service_calls.hpp"
#include "pc/model/stuck_guard.hpp"
#include "pc/model/video_service.hpp"

namespace folivex {

// What a back end brings; each lives at least as long as the machine.
struct MachineParts {
    KeySource& keys;
    TickSource& ticks;
    PrinterPort& printers;
    ProgramRunner& programs;
};

class Machine {
public:
    Machine(std::uint8_t mode, const MachineParts&);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The program that runs is not our own: file names are DOS names of the
    // working folder, only the model's own COMSPEC is executed, and the cell
    // guard is off (the 8086 engine counts instructions instead).
    void run_untrusted_code();
    // The program as DOS starts it: its name in C:\ (in the environment and
    // its memory block) and the host file it was read from, which no file
    // function then writes over ("" for a program made in memory).
    void start_program(const std::string& dos_name, const std::string& host_file);
    // The run's limits on what it writes and records (the defaults until set).
    void set_limits(const RunLimits&);

    PcModel model;
    ServiceTrace trace;
    ServiceCalls calls{trace};
    StuckGuard guard;
    VideoService video;
    KeyboardService keyboard;
    ClockService clock;
    DosConsole console;
    DosFiles files;
    DosPrograms programs;
};

}  // namespace folivex
