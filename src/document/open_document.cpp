#include "document/open_document.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "document/image.hpp"
#include "document/make_package.hpp"
#include "document/text_import.hpp"
#include "viewer/screen_size.hpp"

namespace folivex {

namespace {

// The most text a package holds: one line, whose line table takes 4 bytes.
constexpr std::size_t largest_text = package_limit - text_address - 4;
// The largest input that can become a document: every character of that
// text in three bytes of UTF-8, after a byte-order mark. (A document
// executable is smaller still.) One byte more than this is never read.
constexpr std::size_t largest_input = 3 * largest_text + 3;

std::string reason(int error) { return std::strerror(error); }

// The file's name as a title: cut to 80 characters, with '?' for what the
// code page cannot show.
std::string title_from_name(const std::string& path) {
    if (path == "-") return "standard input";
    std::string name = std::filesystem::path(path).filename().string();
    if (auto imported = import_title(name)) return *imported.value;
    std::string title;
    for (unsigned char c : name)
        if (c < 0x80 && title.size() < screen_columns) title += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80 && title.size() < screen_columns) title += '?';
    return title;
}

}  // namespace

Checked<DocumentPackage> package_text(std::span<const std::uint8_t> bytes, const std::string& path,
                                      const TextOptions& options, ImportReport* report) {
    using Result = Checked<DocumentPackage>;
    std::string title;
    if (options.title) {
        auto imported = import_title(*options.title);
        if (!imported) return Result::failure(imported.error);
        title = *imported.value;
    } else {
        title = title_from_name(path);
    }
    auto text = import_text(bytes,
                            {.code_page_437 = options.code_page_437, .plain = options.plain, .replace = options.replace},
                            report);
    if (!text) return Result::failure(path + ": " + text.error);
    auto made = make_package(std::move(*text.value), title, options.attribute);
    if (!made) return Result::failure(path + ": " + made.error);
    return made;
}

Checked<std::vector<std::uint8_t>> read_limited_file(const std::string& path, std::size_t largest,
                                                     const std::string& why_limited) {
    using Result = Checked<std::vector<std::uint8_t>>;
    bool standard_input = path == "-";
    std::string name = standard_input ? "the standard input" : path;
    int fd = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Result::failure("cannot open " + name + ": " + reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!standard_input) ::close(fd);
        return Result::failure(name + " is a folder");
    }
    // Whatever it is (a file, a pipe, a device without end), at most one
    // byte more than the largest is read: a regular file by its size and one
    // byte more, which finds its end, anything else in growing pieces.
    std::size_t room = largest + 1;
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) < room)
        room = static_cast<std::size_t>(st.st_size) + 1;
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(room, 65536));
    std::size_t got = 0;
    int error = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() == largest + 1) break;
            bytes.resize(std::min(bytes.size() * 2, largest + 1));
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (!standard_input) ::close(fd);
    if (error) return Result::failure("cannot read " + name + ": " + reason(error));
    if (got > largest)
        return Result::failure(name + " is too large: more than " + std::to_string(largest) + " bytes" + why_limited);
    bytes.resize(got);
    return {std::move(bytes), {}};
}

Checked<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
    return read_limited_file(path, largest_input,
                             "; a document's text holds at most " + std::to_string(largest_text) + " bytes");
}

Checked<DocumentPackage> read_text_document(const std::string& path, const TextOptions& options,
                                            ImportReport* report) {
    using Result = Checked<DocumentPackage>;
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    return package_text(*bytes.value, path, options, report);
}

std::vector<std::string> report_notes(const std::string& path, const ImportReport& report, bool with_markup) {
    std::string name = path == "-" ? "the standard input" : path;
    std::vector<std::string> notes;
    if (report.not_utf8_at)
        notes.push_back(name + " is not UTF-8 (line " + std::to_string(report.not_utf8_at->first) + ", column " +
                        std::to_string(report.not_utf8_at->second) + "): it is taken as code page 437");
    if (report.replaced)
        notes.push_back(name + ": " + std::to_string(report.replaced) +
                        (report.replaced == 1 ? " character that code page 437 lacks was"
                                              : " characters that code page 437 lacks were") +
                        " replaced by the nearest");
    if (with_markup && report.acting)
        notes.push_back(name + ": line " + std::to_string(report.acting->line) + " holds \"" + report.acting->markup +
                        "\", which " + report.acting->effect + " when it is shown; --plain shows the text as it stands");
    return notes;
}

Checked<DocumentExecutable> read_document_executable(const std::string& path) {
    using Result = Checked<DocumentExecutable>;
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    auto read = read_executable(*bytes.value);
    if (!read) return Result::failure(path + ": " + read.error);
    return read;
}

}  // namespace folivex
