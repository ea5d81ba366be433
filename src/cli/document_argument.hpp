// The document a subcommand shows: a file named on the command line (a
// document executable, or a text packaged on the fly), the standard input
// ("-", or a text piped in when none is named), the guide (--guide), or the
// carried hint sheet when none is named and nothing is piped in. The text's options
// (--title, --attribute, --cp437, --encoding, --plain, --replace) and the engine
// (--engine) come with it.
#pragma once

#include <optional>
#include <string>

#include "document/open_document.hpp"
#include "base/safe_write.hpp"
#include "run/engine.hpp"
#include "run/headless_run.hpp"

namespace CLI {
class App;
}

namespace folivex::cli {

struct DocumentArgument {
    std::string path;  // empty: the carried document; "-": the standard input
    bool guide = false;  // the guide to keys and markup instead
    TextOptions text;
    Engine engine = Engine::cpp;
    // Whether a text's markup that quits, hides or runs a command, and each
    // sequence likely not meant, are noted on stderr (view, make, shot and
    // html do).
    bool note_acting_markup = false;
    // Whether only a text will do: make refuses a document executable.
    bool text_only = false;
    // Whether a text piped in is the document when none is named: not when
    // the standard input is taken for something else (--keys-file -).
    bool takes_piped_text = true;
    // Whether --title names something of the subcommand's own too (html's
    // page), so that it is taken with a document executable as well.
    bool title_for_executable = false;

    // Adds the document's argument (named `what`) and its options to a
    // subcommand's command line; --engine too when `with_engine`. The object
    // must stay where it is while the line is read.
    void add_to(CLI::App&, const char* what, bool with_engine);
    // Once the line is read: refused with the reason when its values cannot
    // be used.
    Checked<Done> check();

    // Notes the named document among the files the subcommand reads.
    void add_input(InputFiles&) const;

    // The package; the import's notes go to stderr. A document executable
    // is refused when options of a text were given for it.
    Checked<DocumentPackage> open() const;
    // The document as an executable for the 8086 engine: an MZ file as it
    // stands, whatever it holds; a text, or the carried document, made into
    // one in memory as make would make it.
    Checked<ExecutableImage> executable() const;
    // Once the document is opened: the program it stands for, as DOS would
    // start it, and the host file it came from, which a run never writes
    // over (a document executable, or the text itself: the reader's own).
    struct Program {
        std::string name;
        std::string host_file;  // "" for the carried document and the guide
    };
    Program program() const;

private:
    // The bytes of the named file, checked against the text's options when
    // it is an executable.
    Checked<std::vector<std::uint8_t>> read() const;
    Checked<DocumentPackage> package_of(std::span<const std::uint8_t> text) const;
    // Notes every markup sequence of the text that is likely not meant.
    void note_unlikely_markup(std::span<const std::uint8_t> text) const;

    std::string host_file() const;

    mutable bool read_executable_ = false;  // the named file was a document executable
    CLI::App* app_ = nullptr;
    std::string title_;
    std::string attribute_;
    std::string engine_name_;
    bool has_engine_ = false;
};

// The document's program on the machine, for either engine: its DOS name,
// and its host file never written over.
void start_program(Machine&, const DocumentArgument&);

}  // namespace folivex::cli
