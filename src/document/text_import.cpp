#include "document/text_import.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/code_page_437.hpp"
#include "document/make_package.hpp"
#include "document/markup_scan.hpp"
#include "viewer/core/document_package.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::size_t tab_stop = 8;

// The code point of the well-formed UTF-8 sequence at `i` (shortest form,
// no surrogate, at most U+10FFFF) and its length; length 0 where the bytes
// there are not one.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

inline Decoded decode_one(std::span<const std::uint8_t> bytes, std::size_t i) {
    std::uint8_t lead = bytes[i];
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {0, 0};
    }
    if (bytes.size() - i < length) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        std::uint8_t next = bytes[i + k];
        if ((next & 0xC0) != 0x80) return {0, 0};
        c = c << 6 | (next & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

// The offset of the first byte that breaks well-formed UTF-8, if any.
std::optional<std::size_t> not_utf8_at(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = decode_one(bytes, i).length;
        if (length == 0) return i;
        i += length;
    }
    return std::nullopt;
}

// The letters of U+00C0 to U+017F without their accents.
constexpr std::string_view latin_letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSs"
    "TtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(latin_letters.size() == 0x180 - 0xC0);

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

// Replaces each tab by spaces to the next 8-column stop: `line` is code
// page 437 bytes without the line end, `tabs` the places in it that were tab
// characters (09h is also the glyph of U+25CB). With markup, the columns are
// those the renderer draws, and the first acting command is noted in the
// report.
void expand_tabs(const std::vector<std::uint8_t>& line, const std::vector<std::size_t>& tabs, bool markup,
                 std::size_t line_number, std::vector<std::uint8_t>& out, ImportReport* report) {
    std::size_t column = 0;
    std::size_t i = 0;
    auto next_tab = tabs.begin();
    while (i < line.size()) {
        // A tab inside an escape's text passes through with it.
        while (next_tab != tabs.end() && *next_tab < i) ++next_tab;
        if (next_tab != tabs.end() && *next_tab == i) {
            std::size_t spaces = tab_stop - column % tab_stop;
            out.insert(out.end(), spaces, ' ');
            column += spaces;
            ++i;
            ++next_tab;
        } else if (markup && line[i] == '~') {
            MarkupEscape escape = read_markup(line, i);
            if (report && !report->acting && escape.acting)
                report->acting = ImportReport::Acting{
                    line_number, std::string(line.begin() + static_cast<std::ptrdiff_t>(i),
                                             line.begin() + static_cast<std::ptrdiff_t>(i + 3)),
                    escape.meaning};
            out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                       line.begin() + static_cast<std::ptrdiff_t>(i + escape.bytes));
            column += escape.columns;
            i += escape.bytes;
        } else {
            out.push_back(line[i]);
            ++column;
            ++i;
        }
    }
}

// Where the run of printable ASCII but '~' (20h to 7Dh) that starts at `i`
// ends. Eight bytes are tested at a time: a byte below 20h borrows into
// its top bit when 20h is taken from it, and one above 7Dh carries into its
// top bit when 02h is added (or has the bit already).
std::size_t plain_ascii_end(std::span<const std::uint8_t> bytes, std::size_t i) {
    constexpr std::uint64_t ones = 0x0101010101010101u, tops = 0x8080808080808080u;
    while (i + 8 <= bytes.size()) {
        std::uint64_t v;
        std::memcpy(&v, bytes.data() + i, 8);
        if (((v - 0x20 * ones) & ~v & tops) | (((v + 0x02 * ones) | v) & tops)) break;
        i += 8;
    }
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] < 0x7E) ++i;
    return i;
}

using Imported = Checked<std::vector<std::uint8_t>>;

// The text converted with its bytes taken as UTF-8 or as code page 437.
// Taken as UTF-8, nothing when they are not well-formed, found on the way
// or, before a refusal, in the rest of the text; `bad_at` is then where.
std::optional<Imported> convert(std::span<const std::uint8_t> bytes, bool from_utf8, const ImportOptions& options,
                                ImportReport* report, std::size_t& bad_at) {
    std::size_t i = 0;
    if (from_utf8 && bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        i = 3;  // the byte-order mark

    // Each line goes straight into `out`. One with tabs is taken out again
    // and expanded, as is one whose markup may act while no acting command
    // has been noted.
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::vector<std::size_t> tabs;
    std::vector<std::uint8_t> line;
    std::size_t line_start = 0;
    std::size_t line_number = 1;
    bool tilde = false;  // in the line
    auto end_line = [&] {
        if (!tabs.empty() || (tilde && options.markup && report && !report->acting)) {
            line.assign(out.begin() + static_cast<std::ptrdiff_t>(line_start), out.end());
            out.resize(line_start);
            expand_tabs(line, tabs, options.markup, line_number, out, report);
            tabs.clear();
        }
        tilde = false;
        out.push_back(CR);
        out.push_back(LF);
        line_start = out.size();
    };
    auto refuse = [&](std::size_t column, const std::string& why) -> std::optional<Imported> {
        if (from_utf8)
            if (auto bad = not_utf8_at(bytes.subspan(i))) {
                bad_at = i + *bad;
                return std::nullopt;
            }
        return Imported::failure(at(line_number, column) + why);
    };
    while (i < bytes.size()) {
        // Printable ASCII but '~', the bulk of most texts, is copied as it
        // stands.
        std::size_t plain = plain_ascii_end(bytes, i);
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(plain));
        i = plain;
        if (i == bytes.size()) break;
        Decoded d = from_utf8 && bytes[i] >= 0x80 ? decode_one(bytes, i) : Decoded{bytes[i], 1};
        if (d.length == 0) {
            bad_at = i;
            return std::nullopt;
        }
        char32_t c = d.code_point;
        std::size_t column = out.size() - line_start + 1;
        if (c == LF || (c == CR && i + 1 < bytes.size() && bytes[i + 1] == LF)) {
            i += c == CR ? 2 : 1;
            end_line();
            ++line_number;
            continue;
        }
        i += d.length;
        if (c == CR) return refuse(column, "a CR that does not end a line");
        std::uint8_t byte = static_cast<std::uint8_t>(c);
        if (from_utf8 && c >= 0x80) {
            auto mapped = code_page_437_byte(c);
            if (!mapped && options.replace) {
                mapped = nearest_code_page_437(c);
                if (report) ++report->replaced;
            }
            if (!mapped)
                return refuse(column, describe(c) +
                                          " has no glyph in code page 437 (--replace puts the nearest one in its place)");
            if (*mapped == CR || *mapped == LF)
                return refuse(column, describe(c) + " is the glyph of a line-end byte, which a line cannot hold");
            byte = *mapped;
        }
        if (c == TAB) tabs.push_back(out.size() - line_start);
        out.push_back(byte);
        if (byte == '~') {
            tilde = true;
            if (options.plain) out.push_back(byte);  // "~~" shows one '~'
        }
    }
    if (out.size() > line_start) end_line();
    return Imported{std::move(out), {}};
}

}  // namespace

std::uint8_t nearest_code_page_437(char32_t c) {
    if (c >= 0xC0 && c < 0x180) {
        char letter = latin_letters[c - 0xC0];
        if (auto mapped = code_page_437_byte(static_cast<char32_t>(letter))) return *mapped;
    }
    switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return '-';
    case 0x2026: return '.';
    case 0x20AC: return 'E';
    case 0x2022: return 0x07;  // the bullet
    default: return '?';
    }
}

Checked<std::vector<std::uint8_t>> import_text(std::span<const std::uint8_t> bytes,
                                               const ImportOptions& options, ImportReport* report) {
    if (auto zero = std::find(bytes.begin(), bytes.end(), 0); zero != bytes.end()) {
        std::size_t line = 1 + static_cast<std::size_t>(std::count(bytes.begin(), zero, LF));
        return Imported::failure("not a text: line " + std::to_string(line) + " holds a zero byte");
    }
    if (!options.code_page_437) {
        std::size_t bad_at = 0;
        ImportReport before_utf8 = report ? *report : ImportReport{};
        if (auto utf8 = convert(bytes, true, options, report, bad_at)) return std::move(*utf8);
        if (report) {
            // What the conversion noted before it stopped, the whole text as
            // code page 437 notes again.
            *report = std::move(before_utf8);
            auto before = bytes.first(bad_at);
            auto line_start = std::find(before.rbegin(), before.rend(), LF);
            std::size_t column = static_cast<std::size_t>(line_start - before.rbegin()) + 1;
            std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), LF));
            report->not_utf8_at = std::pair{line, column};
        }
    }
    std::size_t unused = 0;
    return std::move(*convert(bytes, false, options, report, unused));
}

Checked<std::string> import_title(std::string_view title) {
    using Result = Checked<std::string>;
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(title.data()),
                                        title.size());
    std::string out;
    if (!not_utf8_at(bytes)) {
        for (std::size_t i = 0; i < bytes.size();) {
            Decoded d = decode_one(bytes, i);
            i += d.length;
            char32_t c = d.code_point;
            auto mapped = code_page_437_byte(c);
            if (!mapped) return Result::failure("the title's " + describe(c) +
                                                " has no glyph in code page 437");
            out += static_cast<char>(*mapped);
        }
    } else {
        out.assign(title);
    }
    if (auto fits = check_title_length(out.size()); !fits) return fits.failure();
    return {std::move(out), {}};
}

}  // namespace folivex
