// Runs the folivex command as a shell would, with no terminal: standard input
// from /dev/null, the output and errors kept apart.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "scratch_folder.hpp"

namespace folivex::testing {

struct CommandOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// In the folder when one is given, else in the working directory.
inline CommandOutput run_folivex(const std::string& arguments, const std::string& folder = "") {
    ScratchFolder scratch("errors");
    std::string err = scratch.file("err");
    std::string command = std::string(FOLIVEX_BINARY) + " " + arguments + " </dev/null 2>'" + err + "'";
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

}  // namespace folivex::testing
