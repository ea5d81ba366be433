// Two runs of one document and key script, one on the C++ viewer and one on
// the 8086 engine, held against each other on everything a person, a
// printer or a file could see: the screen with its attributes, the cursor,
// the view state read from the image's fixed addresses, the runs of the
// interpreter, the end, the bells, the retrace waits, what the printers
// received, the files written, and the trace of every BIOS and DOS service
// call, which shows where two runs first part. The tests' play() and the
// fuzz target that feeds both engines share it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/model/dos_names.hpp"
#include "run/headless_run.hpp"

namespace folivex::testing {

// Every file and folder below a folder: its bytes (or "folder") and its
// permission bits.
inline std::map<std::string, std::string> folder_contents(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> all;
    if (root.empty()) return all;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).string();
        auto perms = static_cast<unsigned>(fs::symlink_status(entry.path()).permissions());
        std::string what;
        if (entry.is_symlink()) what = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) what = "folder";
        else {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            what = s.str();
        }
        all[name] = what + " mode " + std::to_string(perms & 0777);
    }
    return all;
}

// A copy of a folder's files, folders and permission bits in another.
inline void copy_folder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) fs::create_directories(target);
        else fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::status(entry.path()).permissions());
    }
}

// One line for each way the runs differ, the first word of a line naming
// what differs; none when they agree.
inline std::vector<std::string> run_differences(const HeadlessRun& cpp, const HeadlessRun& cpu,
                                                const std::string& cpp_folder,
                                                const std::string& cpu_folder) {
    std::vector<std::string> found;
    auto a_report = report(cpp, {true, true}), b_report = report(cpu, {true, true});
    if (a_report != b_report)
        found.push_back("screens or states differ.\nC++ viewer:\n" + a_report + "8086 engine:\n" + b_report);
    const auto& a = cpp.pc->machine().trace.lines();
    const auto& b = cpu.pc->machine().trace.lines();
    auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (parted.first != a.end() || parted.second != b.end())
        found.push_back("service calls part at call " + std::to_string(parted.first - a.begin()) +
                        ": C++ viewer \"" + std::string(parted.first != a.end() ? *parted.first : "(none)") +
                        "\", 8086 engine \"" + std::string(parted.second != b.end() ? *parted.second : "(none)") +
                        "\"");
    if (cpp.pc->bells() != cpu.pc->bells()) found.push_back("bells differ");
    if (cpp.pc->status_reads() != cpu.pc->status_reads()) found.push_back("retrace waits differ");
    for (int printer : {1, 2})
        if (cpp.pc->printer_output(printer) != cpu.pc->printer_output(printer))
            found.push_back("printer LPT" + std::to_string(printer) + " received different bytes");
    if (folder_contents(cpp_folder) != folder_contents(cpu_folder)) found.push_back("files written differ");
    return found;
}

// The names of a traced file call, unquoted: "rename_file \"A\" \"B\" -> ok"
// gives A and B. A name with an escape in it comes back as it stands.
inline std::vector<std::string> traced_names(std::string_view line) {
    std::vector<std::string> names;
    for (const char* call : {"open_file \"", "create_file \"", "delete_file \"", "rename_file \""}) {
        if (!line.starts_with(call)) continue;
        std::size_t at = line.find('"');
        while (at != std::string::npos && line.compare(at, 4, "\" ->") != 0) {
            std::size_t end = line.find('"', at + 1);
            if (end == std::string::npos) break;
            names.emplace_back(line.substr(at + 1, end - at - 1));
            at = line.find('"', end + 1);
        }
    }
    return names;
}

// Where the C++ viewer's trace first calls a file by a host name that DOS
// would take as another name (a trailing dot, a drive) or not at all; the
// printers' names are the same on both.
// (The trace's lines as the trace keeps them, or as strings.)
template <typename Lines>
std::optional<std::size_t> first_host_name_call(const Lines& trace) {
    for (std::size_t i = 0; i < trace.size(); ++i)
        for (const auto& name : traced_names(trace[i]))
            if (printer_of(name) == 0 && working_folder_name(name) != name) return i;
    return std::nullopt;
}

// The runs part only from a file call under such a name on: the 8086 engine
// refuses the name or takes it as DOS does, the C++ viewer as the host does.
inline bool parted_on_a_host_name(const HeadlessRun& cpp, const HeadlessRun& cpu) {
    const auto& a = cpp.pc->machine().trace.lines();
    const auto& b = cpu.pc->machine().trace.lines();
    auto host_name = first_host_name_call(a);
    if (!host_name) return false;
    auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(parted.first - a.begin()) >= *host_name;
}

}  // namespace folivex::testing
