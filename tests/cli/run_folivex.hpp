// Runs the folivex command as a shell would, with no terminal: standard input
// from /dev/null, the output and errors kept apart.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace folivex::testing {

struct CommandOutput {
    int status = -1;
    std::string out;
    std::string err;
};

// In the folder when one is given, else in the working directory.
inline CommandOutput run_folivex(const std::string& arguments, const std::string& folder = "") {
    namespace fs = std::filesystem;
    static int calls = 0;
    fs::path err = fs::temp_directory_path() /
                   ("folivex_err_" + std::to_string(::getpid()) + "_" + std::to_string(++calls));
    std::string command = std::string(FOLIVEX_BINARY) + " " + arguments + " </dev/null 2>'" +
                          err.string() + "'";
    if (!folder.empty()) command = "cd '" + folder + "' && " + command;
    CommandOutput o;
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) o.out.append(buffer.data(), n);
    int status = ::pclose(p);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    o.err = s.str();
    fs::remove(err);
    return o;
}

}  // namespace folivex::testing
