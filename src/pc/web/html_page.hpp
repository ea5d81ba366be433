// The web page of a document: one HTML file that shows the document as the
// PC did, in any modern browser and offline. It carries everything: the
// page's script, the viewer's loader script and its WebAssembly module
// (compressed, base64), and the document executable itself (base64); it
// loads nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/checked.hpp"
#include "viewer/core/document_package.hpp"

namespace folivex {

struct PageParts {
    // The page, with @TITLE@, @DOCUMENT@, @PAGE_SCRIPT@, @VIEWER_SCRIPT@ and
    // @VIEWER_MODULE@ to fill.
    std::string_view html;
    std::string_view page_script;                 // page.js
    std::string_view viewer_script;               // the module's loader; empty when not built
    std::span<const std::uint8_t> viewer_module;  // the module, gzip-compressed
};

// The parts this folivex was built with.
PageParts built_page_parts();

// The page for a document executable under a title (UTF-8). Refused when
// the viewer's module was not built, with how to get it.
Checked<std::string> html_page(const PageParts&, std::span<const std::uint8_t> executable,
                               std::string_view title);

std::string base64(std::span<const std::uint8_t>);

}  // namespace folivex
