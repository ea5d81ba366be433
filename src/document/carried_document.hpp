// The documents this build carries: the hint sheet, its title, the owner's
// notice and the maker line of the executable's banner, and the package made
// from them; and the guide to folivex's keys and markup, itself a document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/checked.hpp"
#include "viewer/core/document_package.hpp"

namespace folivex {

// The bytes of a carried text file, every line ended by CR LF:
// "hint_sheet.txt", "notice.txt" or "guide.txt". Empty for any other name. Defined by the file that the
// build generates from the texts.
std::span<const std::uint8_t> carried_file(std::string_view name);

// The hint sheet's title, shown centred on the title row.
std::string_view carried_title();

// The banner's second line, under "Folivex Conversion utility. Vers 2.06".
std::string_view maker_line();

// The document owner's notice, banner lines 3 to 7, without line ends.
std::vector<std::string> carried_notice_lines();

// The package of the hint sheet under its title, in bright white on blue.
// Made on first use and kept for the run.
const DocumentPackage& carried_package();

// The guide: every key and every kind of markup, each shown by its use.
// Its first line sets its title and help text.
const DocumentPackage& guide_package();

// The same package under another title (given as UTF-8, centred) and
// initial attribute; the title refused when code page 437 cannot show it or
// it is longer than 80 characters.
Checked<DocumentPackage> carried_package_with(const std::optional<std::string>& title, std::uint8_t attribute);

}  // namespace folivex
