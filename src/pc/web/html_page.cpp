/*
 * Builds the single HTML file that carries a document together with its viewer. The build's
 * embedded files arrive as views in a PageParts, and html_page turns the executable and the viewer
 * module into base64, escapes the title and copies the scripts as they are. It checks the parts
 * before any of this work, so a refusal returns no half-filled page. The filling then walks the
 * template from left to right, always taking the nearest mark.
 */
#include "pc/web/html_page.hpp"

#include <array>

#include "base/code_page_437.hpp"

namespace folivex {

// The page's files; defined by the file the build generates from them.
std::span<const std::uint8_t> web_page_file(std::string_view name);

namespace {

std::string_view text_of(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Looks at each input character once, so the ampersand of an entity just written is not escaped
// again. Single quotes pass unchanged: the result fits element text and double-quoted attributes,
// not single-quoted ones.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

PageParts built_page_parts() {
    return {text_of(web_page_file("page.html")), text_of(web_page_file("page.js")),
            text_of(web_page_file("folivex_page.js")), web_page_file("folivex_page.wasm.gz")};
}

std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact length, with the last group rounded up to four digits: 4 bytes give (4 + 2) / 3 *
    // 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four digits of six bits; missing bytes count as zero
        // bits and their digits become '='. The single byte 0x4D gives the group 0x4D0000, the
        // digits 19 and 16, and so "TQ==".
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) group |= std::uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

Checked<std::string> html_page(const PageParts& parts, std::span<const std::uint8_t> executable,
                               std::string_view title) {
    using Result = Checked<std::string>;
    if (parts.viewer_script.empty() || parts.viewer_module.empty())
        return Result::failure(
            "this folivex was built without Emscripten, which compiles the viewer for web pages: "
            "run ./setup (it installs emscripten and node-acorn), then build folivex again");
    // A script holds no "</script", which would end it early.
    for (std::string_view script : {parts.page_script, parts.viewer_script})
        if (script.find("</script") != std::string_view::npos)
            return Result::failure("a script of the page holds </script");
    // Only the title is escaped. The base64 alphabet has no markup characters, and the scripts
    // must reach the page byte for byte.
    const std::array<std::pair<std::string_view, std::string>, 5> fills = {{
        {"@TITLE@", html_escaped(title)},
        {"@DOCUMENT@", base64(executable)},
        {"@VIEWER_MODULE@", base64(parts.viewer_module)},
        {"@PAGE_SCRIPT@", std::string(parts.page_script)},
        {"@VIEWER_SCRIPT@", std::string(parts.viewer_script)},
    }};
    // Each mark of the page is filled once, in one pass, so that nothing
    // filled in is read as a mark.
    std::string page;
    std::string_view rest = parts.html;
    for (;;) {
        std::size_t at = rest.size();
        const std::pair<std::string_view, std::string>* fill = nullptr;
        for (const auto& f : fills) {
            std::size_t found = rest.find(f.first);
            // A mark that is not found gives npos, which is never below at, so it drops out and
            // the nearest mark wins.
            if (found < at) at = found, fill = &f;
        }
        page += rest.substr(0, at);
        // With no mark left, at is still rest.size(), so the line above has already added the
        // whole tail.
        if (!fill) break;
        page += fill->second;
        rest.remove_prefix(at + fill->first.size());
    }
    return {std::move(page), {}};
}

}  // namespace folivex
