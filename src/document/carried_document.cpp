/*
 * Makes the packages that the program carries inside itself, and variants of the hint sheet under
 * another title. carried_package and guide_package each build their package once, through
 * make_package, and hand out a reference to a static that lasts for the run. carried_package_with
 * starts from a copy of the first.
 */
#include "document/carried_document.hpp"

#include <stdexcept>

#include "document/make_package.hpp"
#include "document/text_import.hpp"

namespace folivex {

namespace {

constexpr std::string_view title = "Karrowmere - The Sunken Abbey: Hints and Walkthrough";
constexpr std::string_view maker = "(C) 1989-1993 Bramblecote Software Ltd.";
constexpr std::uint8_t initial_attribute = 0x1F;  // bright white on blue

}  // namespace

std::string_view carried_title() { return title; }

std::string_view maker_line() { return maker; }

std::vector<std::string> carried_notice_lines() {
    auto bytes = carried_file("notice.txt");
    std::vector<std::string> lines;
    std::string line;
    // Blank lines are kept as empty strings, and a last line without an LF still counts as a line.
    for (std::uint8_t b : bytes) {
        if (b == '\r') continue;
        if (b == '\n') {
            lines.push_back(std::move(line));
            // The move leaves the string in an unspecified state, so it is cleared before it takes
            // the next line.
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

const DocumentPackage& carried_package() {
    // If the initialiser throws, the static stays unmade and the next call tries again.
    static const DocumentPackage package = [] {
        auto made = make_package(carried_file("hint_sheet.txt"), title, initial_attribute);
        // The text is fixed when the program is built, so a refusal here is a
        // fault in the carried text itself.
        if (!made) throw std::logic_error("the carried hint sheet: " + made.error);
        return std::move(*made.value);
    }();
    return package;
}

const DocumentPackage& guide_package() {
    static const DocumentPackage package = [] {
        auto made = make_package(carried_file("guide.txt"), "folivex guide", initial_attribute);
        if (!made) throw std::logic_error("the carried guide: " + made.error);
        return std::move(*made.value);
    }();
    return package;
}

Checked<DocumentPackage> carried_package_with(const std::optional<std::string>& new_title, std::uint8_t attribute) {
    // A copy, so that the shared package keeps its own title and attribute. The text and line
    // table do not change and need no second check.
    DocumentPackage package = carried_package();
    package.initial_attribute = attribute;
    if (new_title) {
        auto imported = import_title(*new_title);
        if (!imported) return imported.failure();
        // A title of 9 characters starts at column (80 - 9) / 2 = 35, counted from 0.
        auto title_line = centred_title(*imported.value);
        if (!title_line) return title_line.failure();
        package.title_line = *title_line.value;
    }
    return {std::move(package), {}};
}

}  // namespace folivex
