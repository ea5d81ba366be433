// The document executables the DOS tests run: the carried hint sheet, small
// documents of their own, and a broken copy of one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/core/document_package.hpp"

namespace folivex::dos {

// The hint sheet as folivex make builds it.
std::vector<std::uint8_t> hint_sheet_executable();

// A document of the text (LF line ends become CR LF) under the title, with
// an empty owner's notice.
std::vector<std::uint8_t> executable_of(const std::string& text, const std::string& title);

// A document of the package, with an empty owner's notice.
std::vector<std::uint8_t> executable_of(const DocumentPackage&);

// The executable with the first byte of start_viewer, where the entry
// stub's call goes, made a RET: the code returns to the stub, which ends
// the program before anything is drawn.
std::vector<std::uint8_t> broken_copy(std::vector<std::uint8_t> executable);

}  // namespace folivex::dos
