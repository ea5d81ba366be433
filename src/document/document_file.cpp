/*
 * Reads a whole file into memory and has make_package turn it into a package, putting the path in
 * front of each error.
 */
#include "document/document_file.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace folivex {

Checked<DocumentPackage> open_document(const std::string& path, const TextOptions& options) {
    // Binary mode keeps each CR LF as it stands, which the package's line-end check needs.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Checked<DocumentPackage>::failure("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // The iterators stop alike at the file's end and at a read error; bad() tells them apart.
    if (in.bad()) return Checked<DocumentPackage>::failure("cannot read " + path);
    std::string title = options.title ? *options.title
                                      : std::filesystem::path(path).filename().string();
    auto made = make_package(bytes, title, options.attribute);
    if (!made) return Checked<DocumentPackage>::failure(path + ": " + made.error);
    return made;
}

}  // namespace folivex
