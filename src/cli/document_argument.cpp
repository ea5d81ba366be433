#include "cli/document_argument.hpp"

#include <cctype>
#include <filesystem>

#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "pc/model/dos_names.hpp"

namespace folivex::cli {

namespace {

std::optional<std::uint8_t> parse_attribute(const std::string& s) {
    if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint8_t>(std::stoi(s, nullptr, 16));
}

// The program's name in DOS's environment: the file's own name when it is a
// DOS name, in capitals, with .EXE for one made from a text.
std::string program_name(const std::string& path, bool made) {
    std::filesystem::path p(path);
    std::string name = made ? p.stem().string() + ".EXE" : p.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto dos = working_folder_name(name);
    return dos && *dos == name ? name : ExecutableImage{}.name;
}

}  // namespace

bool DocumentArgument::take_option(const std::string& option, ArgumentReader& reader) {
    auto next = [&reader] { return reader.next(); };
    if (option == "--title") {
        const std::string* v = next();
        if (!v) error = "--title needs a text";
        else text.title = *v;
        return true;
    }
    if (option == "--engine") {
        const std::string* v = next();
        auto engine = v ? engine_named(*v) : std::nullopt;
        if (!engine) error = "--engine needs cpp or 8086";
        else this->engine = *engine;
        return true;
    }
    if (option == "--cp437") {
        text.code_page_437 = true;
        return true;
    }
    if (option == "--attribute") {
        const std::string* v = next();
        auto attribute = v ? parse_attribute(*v) : std::nullopt;
        if (!attribute) error = "--attribute needs two hex digits, such as 1F";
        else text.attribute = *attribute;
        return true;
    }
    return false;
}

std::optional<std::string> DocumentArgument::take_path(const std::string& argument,
                                                       const char* what) {
    if (!argument.empty() && argument[0] == '-') return "unknown option " + argument;
    if (!path.empty()) return std::string("more than one ") + what + " given";
    path = argument;
    return std::nullopt;
}

Checked<DocumentPackage> DocumentArgument::open() const {
    if (path.empty()) return {carried_package(), {}};
    return open_document(path, text);
}

Checked<ExecutableImage> DocumentArgument::executable() const {
    using Result = Checked<ExecutableImage>;
    if (path.empty()) {
        auto made = make_executable(carried_package(), carried_file("notice.txt"));
        if (!made) return Result::failure(made.error);
        return {ExecutableImage{std::move(*made.value)}, {}};
    }
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    if (looks_like_mz(*bytes.value)) return {ExecutableImage{std::move(*bytes.value), program_name(path, false)}, {}};
    auto package = read_text_document(path, text);
    if (!package) return Result::failure(package.error);
    auto made = make_executable(*package.value, std::span<const std::uint8_t>{});
    if (!made) return Result::failure(made.error);
    return {ExecutableImage{std::move(*made.value), program_name(path, true)}, {}};
}

}  // namespace folivex::cli
