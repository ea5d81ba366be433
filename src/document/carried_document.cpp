#include "document/carried_document.hpp"

#include <stdexcept>

#include "document/make_package.hpp"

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
    for (std::uint8_t b : bytes) {
        if (b == '\r') continue;
        if (b == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

const DocumentPackage& carried_package() {
    static const DocumentPackage package = [] {
        auto made = make_package(carried_file("hint_sheet.txt"), title, initial_attribute);
        // The text is fixed when the program is built, so a refusal here is a
        // fault in the carried text itself.
        if (!made) throw std::logic_error("the carried hint sheet: " + made.error);
        return std::move(*made.value);
    }();
    return package;
}

}  // namespace folivex
