// Opening a document the user names: a text file, packaged on the fly, or a
// document executable read back into its package.
#pragma once

#include <optional>
#include <string>

#include "document/package.hpp"

namespace folivex {

struct TextOptions {
    std::optional<std::string> title;   // default: the file's name
    std::uint8_t attribute = 0x1F;
};

// The package of the file at path, or the one-line reason why it cannot be
// read.
Checked<DocumentPackage> open_document(const std::string& path, const TextOptions& options);

}  // namespace folivex
