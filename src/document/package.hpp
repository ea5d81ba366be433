// Making a document package from a text, and checking one read from an
// executable image against the package's invariants.
#pragma once

#include "frame/document_package.hpp"

namespace folivex {

// A value, or the one-line reason why there is none.
template <typename T>
struct Checked {
    std::optional<T> value;
    std::string error;

    static Checked failure(std::string why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};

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
// invariants. Gives the reason for the first one broken, or nothing.
std::optional<std::string> check_package(const DocumentPackage&);

}  // namespace folivex
