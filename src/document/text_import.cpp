#include "document/text_import.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "document/code_page_437.hpp"
#include "document/make_package.hpp"
#include "viewer/colour_code.hpp"
#include "viewer/document_package.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::size_t tab_stop = 8;

// The code points of well-formed UTF-8 (shortest forms, no surrogates, at
// most U+10FFFF), or nothing.
std::optional<std::vector<char32_t>> decode_utf8(std::span<const std::uint8_t> bytes) {
    std::vector<char32_t> out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t lead = bytes[i];
        std::size_t length;
        char32_t c;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = c << 6 | (next & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out.push_back(c);
        i += length;
    }
    return out;
}

std::string describe(char32_t c) {
    std::string glyph;
    append_utf8(glyph, c);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "'" + glyph + "' (" + code + ")";
}

std::string at(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// One line of code page 437 bytes, without its line end; `tab` marks the
// bytes that were tab characters in the given text.
struct Line {
    std::vector<std::uint8_t> bytes;
    std::vector<bool> tab;
};

// How many bytes the markup escape at i takes and how many columns it
// draws, as the line renderer reads it at column offset 0. Text that
// belongs to a command (its letter, and for F, H, X and '{' the text up to
// '}' or the line's end) takes no column and passes through as it is.
struct Escape {
    std::size_t bytes;
    std::size_t columns;
};

Escape read_escape(const std::vector<std::uint8_t>& line, std::size_t i) {
    std::size_t n = line.size();
    if (i + 1 >= n) return {1, 1};  // a '~' before the line end shows
    std::uint8_t next = line[i + 1];
    if (next == '~' || next == '{') return {2, 1};
    if (next == '#') return {std::min<std::size_t>(3, n - i), 0};
    if (is_hex_digit(next)) {
        if (i + 2 < n && is_hex_digit(line[i + 2])) return {3, 0};
        return {2, 1};  // the '~' is dropped and the digit drawn
    }
    if (next != '/') return {1, 1};  // the '~' shows; the next byte is read as usual
    if (i + 2 >= n) return {n - i, 0};  // the line end is the command letter
    std::uint8_t letter = line[i + 2];
    std::size_t end = i + 3;
    bool takes_text = letter == 'F' || letter == 'H' || letter == 'X' || letter == '{';
    if (takes_text) {
        bool braced = letter == '{';
        if (!braced && end < n) {
            braced = line[end] == '{';
            ++end;  // F, H and X take the next byte, brace or not
        }
        if (braced) {
            while (end < n && line[end] != '}') ++end;
            if (end < n) ++end;  // the closing brace
        }
    }
    return {end - i, 0};
}

// Replaces each tab by spaces to the next 8-column stop. With markup, the
// columns are those the renderer draws.
void expand_tabs(const Line& line, bool markup, std::vector<std::uint8_t>& out) {
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < line.bytes.size()) {
        if (line.tab[i]) {
            std::size_t spaces = tab_stop - column % tab_stop;
            out.insert(out.end(), spaces, ' ');
            column += spaces;
            ++i;
        } else if (markup && line.bytes[i] == '~') {
            Escape escape = read_escape(line.bytes, i);
            out.insert(out.end(), line.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                       line.bytes.begin() + static_cast<std::ptrdiff_t>(i + escape.bytes));
            column += escape.columns;
            i += escape.bytes;
        } else {
            out.push_back(line.bytes[i]);
            ++column;
            ++i;
        }
    }
    out.push_back(CR);
    out.push_back(LF);
}

}  // namespace

Checked<std::vector<std::uint8_t>> import_text(std::span<const std::uint8_t> bytes,
                                               const ImportOptions& options) {
    using Result = Checked<std::vector<std::uint8_t>>;
    if (auto zero = std::find(bytes.begin(), bytes.end(), 0); zero != bytes.end()) {
        std::size_t line = 1 + static_cast<std::size_t>(std::count(bytes.begin(), zero, LF));
        return Result::failure("not a text: line " + std::to_string(line) + " holds a zero byte");
    }

    std::vector<char32_t> code_points;
    bool from_utf8 = false;
    if (!options.code_page_437) {
        if (auto decoded = decode_utf8(bytes)) {
            code_points = std::move(*decoded);
            from_utf8 = true;
            if (!code_points.empty() && code_points.front() == 0xFEFF)
                code_points.erase(code_points.begin());
        }
    }
    if (!from_utf8) code_points.assign(bytes.begin(), bytes.end());

    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + bytes.size() / 8);
    Line line;
    std::size_t line_number = 1;
    for (std::size_t i = 0; i < code_points.size(); ++i) {
        char32_t c = code_points[i];
        std::size_t column = line.bytes.size() + 1;
        if (c == LF || (c == CR && i + 1 < code_points.size() && code_points[i + 1] == LF)) {
            if (c == CR) ++i;
            expand_tabs(line, options.markup, out);
            line = {};
            ++line_number;
            continue;
        }
        if (c == CR)
            return Result::failure(at(line_number, column) + "a CR that does not end a line");
        std::uint8_t byte;
        if (from_utf8) {
            auto mapped = code_page_437_byte(c);
            if (!mapped)
                return Result::failure(at(line_number, column) + describe(c) +
                                       " has no glyph in code page 437");
            if (*mapped == CR || *mapped == LF)
                return Result::failure(at(line_number, column) + describe(c) +
                                       " is the glyph of a line-end byte, which a line cannot hold");
            byte = *mapped;
        } else {
            byte = static_cast<std::uint8_t>(c);
        }
        line.bytes.push_back(byte);
        line.tab.push_back(c == TAB);
    }
    if (!line.bytes.empty()) expand_tabs(line, options.markup, out);
    return {std::move(out), {}};
}

Checked<std::string> import_title(std::string_view title) {
    using Result = Checked<std::string>;
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(title.data()),
                                        title.size());
    std::string out;
    if (auto decoded = decode_utf8(bytes)) {
        for (char32_t c : *decoded) {
            auto mapped = code_page_437_byte(c);
            if (!mapped) return Result::failure("the title's " + describe(c) +
                                                " has no glyph in code page 437");
            out += static_cast<char>(*mapped);
        }
    } else {
        out.assign(title);
    }
    if (auto why = check_title_length(out.size())) return Result::failure(*why);
    return {std::move(out), {}};
}

std::string text_to_utf8(std::span<const std::uint8_t> text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == CR && i + 1 < text.size() && text[i + 1] == LF) continue;
        if (text[i] == LF)
            out += '\n';
        else
            append_utf8(out, code_page_437[text[i]]);
    }
    return out;
}

}  // namespace folivex
