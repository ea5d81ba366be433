#include "document/open_document.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/image.hpp"
#include "document/make_package.hpp"
#include "document/text_import.hpp"
#include "viewer/screen_size.hpp"

namespace folivex {

namespace {

// A text in UTF-8 may take up to three bytes for a character of the code
// page; anything much larger than that cannot be a document.
constexpr std::uintmax_t largest_input = 4u << 20;

// The file's name as a title: cut to 80 characters, with '?' for what the
// code page cannot show.
std::string title_from_name(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (auto imported = import_title(name)) return *imported.value;
    std::string title;
    for (unsigned char c : name)
        if (c < 0x80 && title.size() < screen_columns) title += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80 && title.size() < screen_columns) title += '?';
    return title;
}

Checked<DocumentPackage> package_text(std::span<const std::uint8_t> bytes, const std::string& path,
                                      const TextOptions& options) {
    using Result = Checked<DocumentPackage>;
    std::string title;
    if (options.title) {
        auto imported = import_title(*options.title);
        if (!imported) return Result::failure(imported.error);
        title = *imported.value;
    } else {
        title = title_from_name(path);
    }
    auto text = import_text(bytes, {.code_page_437 = options.code_page_437});
    if (!text) return Result::failure(path + ": " + text.error);
    auto made = make_package(*text.value, title, options.attribute);
    if (!made) return Result::failure(path + ": " + made.error);
    return made;
}

}  // namespace

Checked<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
    using Result = Checked<std::vector<std::uint8_t>>;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Result::failure(path + " is a folder");
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > largest_input)
        return Result::failure(path + " is too large: " + std::to_string(size) +
                               " bytes; a document's text holds at most " +
                               std::to_string(package_limit - text_address - 4) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result::failure("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return Result::failure("cannot read " + path);
    return {std::move(bytes), {}};
}

Checked<DocumentPackage> read_text_document(const std::string& path, const TextOptions& options) {
    using Result = Checked<DocumentPackage>;
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    return package_text(*bytes.value, path, options);
}

Checked<DocumentExecutable> read_document_executable(const std::string& path) {
    using Result = Checked<DocumentExecutable>;
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    auto read = read_executable(*bytes.value);
    if (!read) return Result::failure(path + ": " + read.error);
    return read;
}

Checked<DocumentPackage> open_document(const std::string& path, const TextOptions& options) {
    using Result = Checked<DocumentPackage>;
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    if (!looks_like_mz(*bytes.value)) return package_text(*bytes.value, path, options);
    auto read = read_executable(*bytes.value);
    if (!read) return Result::failure(path + ": " + read.error);
    return {std::move(read.value->package), {}};
}

}  // namespace folivex
