// Runs the folivex command as a shell would, with no terminal: standard input
// from /dev/null, the output and errors kept apart.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.hpp"

namespace folivex::testing {

struct CommandOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// A shell command line, in the folder when one is given, else in the
// working directory, with its standard input from /dev/null.
inline CommandOutput run_shell(const std::string& command_line, const std::string& folder = "") {
    ScratchFolder scratch("errors");
    std::string err = scratch.file("err");
    std::string command = "{ " + command_line + "; } </dev/null 2>'" + err + "'";
    if (!folder.empty()) command = "cd '" + folder + "' && " + command;
    CommandOutput o;
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) o.out.append(buffer.data(), n);
    int status = ::pclose(p);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = read_file(err);
    return o;
}

// folivex with the arguments.
inline CommandOutput run_folivex(const std::string& arguments, const std::string& folder = "") {
    return run_shell(std::string(FOLIVEX_BINARY) + " " + arguments, folder);
}

// A report's lines, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

// A screen row without the blanks at its end.
inline std::string trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

}  // namespace folivex::testing
