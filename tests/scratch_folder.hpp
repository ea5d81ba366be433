// A folder of its own for the files a test writes, removed with everything
// in it when the test is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace folivex::testing {

struct ScratchFolder {
    std::filesystem::path path;

    ScratchFolder() {
        char name[] = "/tmp/folivex_test_XXXXXX";
        path = ::mkdtemp(name);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string name() const { return path.string(); }
    std::filesystem::path operator/(const std::string& file) const { return path / file; }

    void write(const std::string& file, const std::string& bytes) const {
        std::ofstream(path / file, std::ios::binary) << bytes;
    }
    std::string read(const std::string& file) const {
        std::ifstream in(path / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool has(const std::string& file) const { return std::filesystem::exists(path / file); }

    // Every file at the top of the folder with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            all[entry.path().filename().string()] = entry.is_regular_file() ? read(entry.path().filename().string()) : "(not a file)";
        return all;
    }
};

}  // namespace folivex::testing
