// The document this build carries: the hint sheet, its title, the owner's
// notice and the maker line of the executable's banner, and the package made
// from them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/document_package.hpp"

namespace folivex {

// The bytes of a carried text file, every line ended by CR LF: "hint_sheet.txt"
// or "notice.txt". Empty for any other name. Defined by the file that the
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

}  // namespace folivex
