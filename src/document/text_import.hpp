// Turning a text that a user gives into a document's text: UTF-8 or code
// page 437 in; code page 437 out, every line ended by CR LF, tabs expanded
// to 8-column stops. The '~' markup passes through untouched, and the tab
// stops count the columns that the line renderer draws, so escapes that take
// no column count none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/checked.hpp"

namespace folivex {

struct ImportOptions {
    bool code_page_437 = false;  // take the bytes as code page 437 even if they are UTF-8
    bool markup = true;          // count columns as the renderer does; off for the banner's notice
    bool plain = false;          // every '~' doubled: the text shows as it stands, nothing is markup
    bool replace = false;        // a character the code page lacks becomes its nearest one, or '?'
};

// What an import found worth telling.
struct ImportReport {
    // Not valid UTF-8, so taken as code page 437: where the first byte that
    // is not UTF-8 stands (line and column, from 1).
    std::optional<std::pair<std::size_t, std::size_t>> not_utf8_at;
    std::size_t replaced = 0;  // characters replaced (ImportOptions::replace)
    // The first markup that quits, hides text, waits, locks the keys or runs
    // a command when its line is shown: its line (from 1), its three bytes
    // ("~/Q") and what it does.
    struct Acting {
        std::size_t line;
        std::string markup;
        std::string effect;
    };
    std::optional<Acting> acting;
};

// Valid UTF-8 is converted (a leading byte-order mark is dropped); anything
// else is taken as code page 437 bytes. LF or CR LF end a line, and a last
// line without an end gets one. Refused with the line and column: a
// character that code page 437 has no glyph for (unless replaced), or one
// whose glyph is the CR or LF byte; a CR that ends no line. A zero byte
// anywhere marks a file that is not a text.
Checked<std::vector<std::uint8_t>> import_text(std::span<const std::uint8_t> bytes,
                                               const ImportOptions& options = {}, ImportReport* report = nullptr);

// The nearest code page 437 character to one that the code page lacks: the
// letter without its accent, plain quotes and dashes, or '?'.
std::uint8_t nearest_code_page_437(char32_t code_point);

// A title given as UTF-8 (or, when it is not valid UTF-8, code page 437),
// as code page 437 bytes. Refuses one over 80 characters.
Checked<std::string> import_title(std::string_view title);

}  // namespace folivex
