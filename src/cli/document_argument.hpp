// The document a subcommand shows: a file named on the command line, packaged
// on the fly when it is text, or the carried hint sheet when none is named.
#pragma once

#include <functional>
#include <string>

#include "document/document_file.hpp"

namespace folivex::cli {

struct DocumentArgument {
    std::string path;  // empty: the carried document
    TextOptions text;
    std::string error;

    // Takes --title, --attribute and --cp437; next() gives an option's value.
    bool take_option(const std::string& option,
                     const std::function<const std::string*()>& next);
    Checked<DocumentPackage> open() const;
};

}  // namespace folivex::cli
