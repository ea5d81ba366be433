// Opening a document the user names: a text file, packaged on the fly, or a
// document executable read back into its package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/image.hpp"
#include "document/checked.hpp"

namespace folivex {

struct TextOptions {
    std::optional<std::string> title;   // default: the file's name
    std::uint8_t attribute = 0x1F;
    bool code_page_437 = false;         // take the text as code page 437 even if it is UTF-8
};

// The whole file, or the one-line reason why it cannot be read. Files far
// larger than any document are refused without being read.
Checked<std::vector<std::uint8_t>> read_whole_file(const std::string& path);

// The package of a text file: its text imported (UTF-8 or code page 437),
// with the options' title and attribute.
Checked<DocumentPackage> read_text_document(const std::string& path, const TextOptions& options);

// The document executable at path, whoever built it.
Checked<DocumentExecutable> read_document_executable(const std::string& path);

// The package of the file at path: a document executable as it stands (the
// options do not apply), any other file as a text.
Checked<DocumentPackage> open_document(const std::string& path, const TextOptions& options);

}  // namespace folivex
