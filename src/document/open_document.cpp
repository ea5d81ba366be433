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
#include "document/text_encoding.hpp"
#include "document/text_import.hpp"
#include "viewer/core/screen_size.hpp"

namespace folivex {

namespace {

// The most text a package holds: one line, whose line table takes 4 bytes.
constexpr std::size_t largest_text = package_limit - text_address - 4;
// The largest input that can become a document: every character of that
// text in three bytes of UTF-8, after a byte-order mark. (A document
// executable is smaller still.) One byte more than this is never read.
constexpr std::size_t largest_input = 3 * largest_text + 3;

std::string reason(int error) { return std::strerror(error); }

// What a document holds, in the terms of a file: its lines and what each
// takes. The package's room above text_address keeps the text, with CR LF
// ending each line, and the line table, two bytes a line and two for its
// end.
constexpr std::size_t room_for_lines = package_limit - text_address - 2;
constexpr std::size_t bytes_a_line_takes = 4;  // CR LF and two in the line table
const std::string what_fits = "a document holds " + std::to_string(room_for_lines) +
                              " bytes: every line's characters, and " + std::to_string(bytes_a_line_takes) +
                              " more for each line (its CR LF and its place in the line table)";

std::string name_of(const std::string& path) { return path == "-" ? "the standard input" : path; }

// Whether the imported text (every line ended in CR LF) fits a document;
// refused with the file's own bytes and lines when it does not.
Checked<Done> check_room(const std::string& path, std::size_t file_bytes, std::span<const std::uint8_t> text) {
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::size_t need = text.size() - 2 * lines + bytes_a_line_takes * lines;
    if (need <= room_for_lines) return done();
    std::string name = name_of(path);
    if (bytes_a_line_takes * lines > room_for_lines)
        return Failure{name + " has too many lines: " + std::to_string(lines) + ", where at most " +
                       std::to_string(room_for_lines / bytes_a_line_takes) + " fit, even empty ones; " + what_fits};
    std::size_t over = need - room_for_lines;
    std::size_t most = file_bytes > over ? file_bytes - over : 0;
    return Failure{name + " is too large: " + std::to_string(file_bytes) + " bytes in " + std::to_string(lines) +
                   (lines == 1 ? " line" : " lines") + ", where at most " + std::to_string(most) +
                   " bytes fit with that many lines; " + what_fits};
}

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
        if (!imported) return imported.failure();
        title = *imported.value;
    } else {
        title = title_from_name(path);
    }
    std::size_t file_bytes = bytes.size();
    bool code_page_437 = options.code_page_437;
    std::vector<std::uint8_t> converted;
    if (!options.encoding.empty() && names_code_page_437(options.encoding)) {
        code_page_437 = true;
    } else if (!options.encoding.empty()) {
        auto utf8 = utf8_from(bytes, options.encoding);
        if (!utf8) return Result::failure(path + ": " + utf8.error);
        converted = std::move(*utf8.value);
        bytes = converted;
    }
    auto text = import_text(bytes, {.code_page_437 = code_page_437, .plain = options.plain, .replace = options.replace},
                            report);
    if (!text) return Result::failure(path + ": " + text.error);
    if (auto room = check_room(path, file_bytes, *text.value); !room) return room.failure();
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
    return read_limited_file(path, largest_input, "; " + what_fits);
}

std::vector<std::string> report_notes(const std::string& path, const ImportReport& report, bool with_markup) {
    std::string name = name_of(path);
    std::vector<std::string> notes;
    if (report.not_utf8_at)
        notes.push_back(name + " is not UTF-8 (line " + std::to_string(report.not_utf8_at->first) + ", column " +
                        std::to_string(report.not_utf8_at->second) +
                        "): it is taken as code page 437; --encoding names its encoding, such as --encoding latin1");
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
    auto bytes = read_whole_file(path);
    if (!bytes) return bytes.failure();
    return document_executable_of(*bytes.value, path);
}

Checked<DocumentExecutable> document_executable_of(std::span<const std::uint8_t> bytes, const std::string& path) {
    using Result = Checked<DocumentExecutable>;
    auto read = read_executable(bytes);
    if (!read) return Result::failure(path + ": " + read.error);
    return read;
}

}  // namespace folivex
