// Making a document package from a text, and checking one read from an
// executable image against the package's invariants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/checked.hpp"
#include "viewer/core/document_package.hpp"

namespace folivex {

// Whether a title of that many characters fits the title row (80 of them
// do); refused with the reason when it does not.
Checked<Done> check_title_length(std::size_t characters);

// The title row's text as code page 437 bytes: its shown 80 bytes without
// the zero bytes, and without the blanks at either end.
std::string title_text(const TitleLine&);

// The title centred among zero bytes: (80 - L) / 2 of them in front.
Checked<TitleLine> centred_title(std::string_view title);

// Makes a package from text that already ends every line in CR LF. Refuses a
// text that breaks the package's invariants or does not fit the segment.
Checked<DocumentPackage> make_package(std::span<const std::uint8_t> text, std::string_view title,
                                      std::uint8_t initial_attribute);
// The same, the text moved into the package.
Checked<DocumentPackage> make_package(std::vector<std::uint8_t>&& text, std::string_view title,
                                      std::uint8_t initial_attribute);

// Checks a package read from elsewhere (an executable image) against the same
// invariants; refused with the reason for the first one broken.
Checked<Done> check_package(const DocumentPackage&);

}  // namespace folivex
