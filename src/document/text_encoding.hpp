// A text in an encoding the reader names (--encoding), turned into UTF-8
// by the C library's iconv before it is imported. Code page 437 is the
// importer's own and needs no conversion.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/checked.hpp"

namespace folivex {

// Whether the name is code page 437's: cp437, ibm437 or 437, in any case.
bool names_code_page_437(const std::string& encoding);

// Whether iconv can turn a text in the encoding named into UTF-8.
bool encoding_known(const std::string& encoding);

// The bytes, in the encoding named, as UTF-8. Refused: an encoding iconv
// does not know, and bytes that are no character of it (with their line
// and column).
Checked<std::vector<std::uint8_t>> utf8_from(std::span<const std::uint8_t> bytes, const std::string& encoding);

}  // namespace folivex
