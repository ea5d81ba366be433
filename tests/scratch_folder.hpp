// A fresh folder for the files a test writes, removed with everything in it
// when the test is done, and the reading and writing of whole files that
// tests do in it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace folivex::testing {

// The whole of a file, or an empty string when there is none.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

struct ScratchFolder {
    std::filesystem::path path;

    // The folder's name under the temporary folder starts with "folivex_"
    // and the purpose.
    explicit ScratchFolder(std::string_view purpose = "scratch") {
        std::string name =
            (std::filesystem::temp_directory_path() / ("folivex_" + std::string(purpose) + "_XXXXXX")).string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch folder " + name);
        path = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string name() const { return path.string(); }
    std::filesystem::path operator/(std::string_view file) const { return path / file; }

    // The file's path.
    std::string file(std::string_view name) const { return (path / name).string(); }

    // Writes the file; gives its path.
    std::string write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
        write_file(path / name, bytes);
        return file(name);
    }
    std::string write_text(std::string_view name, std::string_view text) const {
        write_file(path / name, text);
        return file(name);
    }
    std::string read(std::string_view name) const { return read_file(path / name); }
    bool has(std::string_view name) const { return std::filesystem::exists(path / name); }

    // Every file at the top of the folder with its bytes, by name.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            std::string n = entry.path().filename().string();
            all[n] = entry.is_regular_file() ? read(n) : "(not a file)";
        }
        return all;
    }
};

}  // namespace folivex::testing
