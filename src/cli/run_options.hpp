// How a subcommand runs the viewer headless: the document (DocumentArgument
// with its options), the key script (--keys, --keys-file, in the order
// given) and the video mode (--mode). `play` and `shot` read them the same
// way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/document_argument.hpp"
#include "pc/headless/key_script.hpp"

namespace folivex::cli {

struct RunOptions {
    DocumentArgument document;
    std::uint8_t mode = 3;

    // Adds the document, --keys, --keys-file and --mode to the command line,
    // and --engine when `with_engine`.
    void add_to(CLI::App&, bool with_engine);
    // Once the line is read: refused with the reason when its values cannot
    // be used.
    Checked<Done> check();
    // The keys; a fault in a key file is told with the file's name, line and
    // column.
    Checked<KeyScript> script() const;
    // The files the run reads: the document and the key files.
    InputFiles inputs() const;

private:
    CLI::App* app_ = nullptr;
    std::vector<std::string> keys_;
    std::vector<std::string> key_files_;
    std::string mode_;
    std::string script_text_;
    // Where each key file's text starts in script_text_, and its name.
    struct KeyFile {
        std::size_t start;
        std::string name;
    };
    std::vector<KeyFile> key_file_texts_;
};

}  // namespace folivex::cli
