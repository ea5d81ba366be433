#include "document/make_package.hpp"

#include <cstring>

#include "viewer/core/screen_size.hpp"

namespace folivex {

namespace {

// Every line of a package ends in CR LF, and no CR or LF stands anywhere
// else: the viewer's scans stop at the first of either.
Checked<Done> check_line_ends(std::span<const std::uint8_t> text) {
    if (text.empty()) return Failure{"the text is empty"};
    // Most texts are right, and memchr says so: each CR followed by an LF
    // and as many LFs as CRs leave no LF without its CR. Else the bytes are
    // looked at one by one for the first that is wrong.
    const std::uint8_t* begin = text.data();
    const std::uint8_t* end = begin + text.size();
    auto count_of = [&](std::uint8_t byte, bool before_lf) {
        std::size_t n = 0;
        for (const std::uint8_t* p = begin; (p = static_cast<const std::uint8_t*>(std::memchr(p, byte, end - p))); ++p, ++n)
            if (before_lf && (p + 1 == end || p[1] != LF)) return std::size_t{0};
        return n;
    };
    std::size_t lines = count_of(CR, true);
    if (lines != 0 && text.back() == LF && count_of(LF, false) == lines) return done();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] > CR) continue;  // the bulk of a text: above both
        if (text[i] == CR && (i + 1 == text.size() || text[i + 1] != LF))
            return Failure{"a CR without its LF at byte " + std::to_string(i)};
        if (text[i] == LF && (i == 0 || text[i - 1] != CR))
            return Failure{"an LF without its CR at byte " + std::to_string(i)};
    }
    if (text.back() != LF) return Failure{"the last line does not end in CR LF"};
    return done();
}

// The package must end at or below package_limit: the text and its line
// table, two bytes a line and two more for the end, share what lies above
// text_address. Every line takes at least its CR LF, so at most
// (room - 2) / 4 lines fit, however short.
Checked<Done> check_fits(std::size_t text_length, std::size_t entries) {
    constexpr std::size_t room = package_limit - text_address;
    constexpr std::size_t most_lines = (room - 2) / 4;
    std::size_t lines = entries - 1;
    if (lines > most_lines)
        return Failure{"too many lines: " + std::to_string(lines) + "; at most " + std::to_string(most_lines) +
                       " fit, even empty ones"};
    std::size_t left = room - 2 * entries;  // for the text, once the line table is counted
    if (text_length > left)
        return Failure{"the text is too large: " + std::to_string(text_length) + " bytes in " + std::to_string(lines) +
                       (lines == 1 ? " line" : " lines") + "; at most " + std::to_string(left) +
                       " bytes fit with that many lines"};
    return done();
}

}  // namespace

Checked<Done> check_title_length(std::size_t characters) {
    if (characters <= screen_columns) return done();
    return Failure{"the title has " + std::to_string(characters) + " characters; at most " +
                   std::to_string(screen_columns) + " fit"};
}

std::string title_text(const TitleLine& line) {
    std::string title;
    for (std::size_t i = 0; i < 80; ++i)
        if (line[i] != 0) title += static_cast<char>(line[i]);
    std::size_t first = title.find_first_not_of(' ');
    std::size_t last = title.find_last_not_of(' ');
    return first == std::string::npos ? "" : title.substr(first, last - first + 1);
}

Checked<TitleLine> centred_title(std::string_view title) {
    if (auto fits = check_title_length(title.size()); !fits) return fits.failure();
    TitleLine line{};
    std::size_t front = (screen_columns - title.size()) / 2;
    for (std::size_t i = 0; i < title.size(); ++i)
        line[front + i] = static_cast<std::uint8_t>(title[i]);
    return {line, {}};
}

Checked<DocumentPackage> make_package(std::span<const std::uint8_t> text, std::string_view title,
                                      std::uint8_t initial_attribute) {
    return make_package(std::vector<std::uint8_t>(text.begin(), text.end()), title, initial_attribute);
}

Checked<DocumentPackage> make_package(std::vector<std::uint8_t>&& text, std::string_view title,
                                      std::uint8_t initial_attribute) {
    if (auto ends = check_line_ends(text); !ends) return ends.failure();
    auto title_line = centred_title(title);
    if (!title_line) return title_line.failure();

    // The line ends found with memchr; the text's check already holds each
    // LF to a CR before it.
    DocumentPackage package;
    package.line_table.push_back(0);
    const std::uint8_t* begin = text.data();
    const std::uint8_t* end = begin + text.size();
    for (const std::uint8_t* p = begin; (p = static_cast<const std::uint8_t*>(std::memchr(p, LF, end - p)));) {
        ++p;
        package.line_table.push_back(static_cast<std::uint16_t>(p - begin));
    }
    if (auto fits = check_fits(text.size(), package.line_table.size()); !fits) return fits.failure();
    package.text = std::move(text);
    package.title_line = *title_line.value;
    package.initial_attribute = initial_attribute;
    return {std::move(package), {}};
}

Checked<Done> check_package(const DocumentPackage& package) {
    const auto& text = package.text;
    const auto& table = package.line_table;
    if (auto ends = check_line_ends(text); !ends) return ends;
    if (table.size() < 2) return Failure{"the line table has fewer than two entries"};
    if (auto fits = check_fits(text.size(), table.size()); !fits) return fits;
    if (table.front() != 0) return Failure{"line table entry 0 is not the text's first byte"};
    std::size_t entry = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != LF) continue;
        if (entry >= table.size())
            return Failure{"the line table has " + std::to_string(table.size()) +
                           " entries for more lines than that"};
        if (table[entry] != i + 1)
            return Failure{"line table entry " + std::to_string(entry) + " is not the start of line " +
                           std::to_string(entry)};
        ++entry;
    }
    if (entry != table.size())
        return Failure{"the line table has " + std::to_string(table.size()) + " entries for " +
                       std::to_string(entry - 1) + " lines"};
    return done();
}

}  // namespace folivex
