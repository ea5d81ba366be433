// Writing a file whole or not at all: the bytes go into a temporary file in
// the same folder, which is renamed over the name asked for once everything
// is written, so a failed or short write never leaves a half-written file and
// a file of that name keeps its old contents.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace folivex {

class ReplacingFile {
public:
    // Starts the temporary file beside path. With keep_contents, it starts as
    // a copy of the file there, which must exist. Nothing, with the reason in
    // why, when the name cannot be written.
    static std::optional<ReplacingFile> begin(const std::string& path, std::string& why,
                                              bool keep_contents = false);

    ReplacingFile(ReplacingFile&&) noexcept;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ~ReplacingFile();

    // Writes at the current place; gives how many bytes went out (fewer on
    // a full disk). A short write spoils the file: commit then fails.
    std::size_t write(std::span<const std::uint8_t>);

    // Puts the file in place of the name; nothing on success, else the
    // reason. Without success the temporary file is removed.
    std::optional<std::string> commit();

private:
    ReplacingFile(std::string path, std::string temporary, int fd)
        : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}
    void abandon();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    int error_ = 0;  // errno of the first failed write, or -1 for a short one
};

// Nothing on success, otherwise the one-line reason ("cannot write OUT: ...").
std::optional<std::string> write_file_atomically(const std::string& path,
                                                 std::span<const std::uint8_t> bytes);

}  // namespace folivex
