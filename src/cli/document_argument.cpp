#include "cli/document_argument.hpp"

#include "document/carried_document.hpp"

namespace folivex::cli {

namespace {

std::optional<std::uint8_t> parse_attribute(const std::string& s) {
    if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint8_t>(std::stoi(s, nullptr, 16));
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

}  // namespace folivex::cli
