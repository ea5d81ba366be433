// The document a subcommand shows: a file named on the command line, packaged
// on the fly when it is text, or the carried hint sheet when none is named.
#pragma once

#include <optional>
#include <string>

#include "cli/command.hpp"
#include "document/open_document.hpp"
#include "run/engine.hpp"
#include "run/headless_run.hpp"

namespace folivex::cli {

struct DocumentArgument {
    std::string path;  // empty: the carried document
    TextOptions text;
    Engine engine = Engine::cpp;
    std::string error;

    // Takes --title, --attribute, --cp437 and --engine with their values.
    bool take_option(const std::string& option, ArgumentReader&);
    // Takes an argument that is no option of the subcommand as the
    // document's name: the reason why not for an unknown option or a second
    // name. `what` names the document in that reason ("document", "text").
    std::optional<std::string> take_path(const std::string& argument, const char* what);
    Checked<DocumentPackage> open() const;
    // The document as an executable for the 8086 engine: an MZ file as it
    // stands, whatever it holds; a text, or the carried document, made into
    // one in memory as make would make it.
    Checked<ExecutableImage> executable() const;
};

}  // namespace folivex::cli
