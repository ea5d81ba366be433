// Starting the host's programs for the terminal back end: where a program is
// found on the search path, the environment block a document sees (the
// reader's COMSPEC and nothing else), the arguments the command interpreter
// is given for a DOS command tail, starting a program (the printers' spooler
// too) and waiting for it, and running one to its end with the terminal's
// signals as a shell would leave them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace folivex {

// The host's search path: PATH, or the system's default when it is unset.
std::string host_search_path();

// The program a name stands for: a name with a slash as it is, any other the
// first executable file of that name in the folders of `search_path`.
std::optional<std::string> find_program(const std::string& name, const std::string& search_path);

// The environment block's entries ("COMSPEC=...\0"), or none when `comspec`
// is unset or empty: then no command runs.
std::string host_environment(const char* comspec);

// The command line of a DOS command tail (count byte, characters, CR): the
// characters after the "/C " switch, as UTF-8 with every byte above 7Fh as
// its code page 437 glyph. A NUL, which no argument can hold, becomes a space.
std::string command_line_of(std::span<const std::uint8_t> command_tail);

// Whether a program takes its command line after "-c": the POSIX shells and
// the other Unix shells, known by the program's file name.
bool takes_dash_c(const std::string& program);

// The arguments the interpreter is started with, its own name first:
// "/C" and the command line, or "-c" and the command line for a shell
// (busybox is asked for its sh).
std::vector<std::string> interpreter_arguments(const std::string& program,
                                               const std::string& command_line);

// How start_program sets a program up: its standard input, where its output
// goes, and the signals it gets at their default actions (SIGPIPE always,
// which this process may ignore). Its signal mask starts empty.
struct ProgramSetUp {
    int standard_input = -1;  // -1: this process's own
    bool quiet = false;       // standard output and errors go to /dev/null
    std::vector<int> default_signals;
};

// Starts `program` with `arguments` (its name first) and the environment of
// this process; its process id, or nothing when it could not be started.
std::optional<pid_t> start_program(const std::string& program, const std::vector<std::string>& arguments,
                                   const ProgramSetUp&);

// Waits for the program's end: its wait status, or nothing when it cannot
// be waited for.
std::optional<int> wait_for_program(pid_t);

// Runs `program` with `arguments` (its name first) and waits for its end,
// the standard streams shared. While it runs, Ctrl+C and Ctrl+\ on the
// terminal are its business: this process ignores them, and the program gets
// their default actions unless this process was started with them ignored.
// False when the program could not be started.
bool run_program(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace folivex
