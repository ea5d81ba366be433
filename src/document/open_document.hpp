// Opening a document the user names: a text file, packaged on the fly, or a
// document executable read back into its package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/image.hpp"
#include "base/checked.hpp"
#include "document/text_import.hpp"

namespace folivex {

struct TextOptions {
    std::optional<std::string> title;   // default: the file's name
    std::uint8_t attribute = 0x1F;
    bool code_page_437 = false;         // take the text as code page 437 even if it is UTF-8
    bool plain = false;                 // nothing in the text is markup
    bool replace = false;               // characters the code page lacks become their nearest
    std::string encoding;               // the text's encoding, for iconv; empty: UTF-8, else code page 437
};

// The whole file ("-": the standard input), or the one-line reason why it
// cannot be read, with the system's reason. Whatever the file is (a pipe, a
// device without end), at most `largest` + 1 bytes are read: one more is
// refused as too large, with `why_limited` after the limit.
Checked<std::vector<std::uint8_t>> read_limited_file(const std::string& path, std::size_t largest,
                                                     const std::string& why_limited = "");
// The same with the limit of a document: the largest input that can make
// one.
Checked<std::vector<std::uint8_t>> read_whole_file(const std::string& path);

// The package of a text read from path: its text imported (UTF-8 or code
// page 437), with the options' title and attribute; what the import found
// worth telling goes into the report.
Checked<DocumentPackage> package_text(std::span<const std::uint8_t> bytes, const std::string& path,
                                      const TextOptions& options, ImportReport* report = nullptr);

// The document executable at path, whoever built it.
Checked<DocumentExecutable> read_document_executable(const std::string& path);
// The same for the bytes already read from path.
Checked<DocumentExecutable> document_executable_of(std::span<const std::uint8_t> bytes, const std::string& path);

// The one-line notes of a report, each naming the file.
std::vector<std::string> report_notes(const std::string& path, const ImportReport&, bool with_markup);

}  // namespace folivex
