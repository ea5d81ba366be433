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
    // Once the line is read: the reason why its values cannot be used.
    std::optional<std::string> check();
    Checked<KeyScript> script() const { return parse_key_script(script_text_); }
    // The files the run reads: the document and the key files.
    InputFiles inputs() const;

private:
    CLI::App* app_ = nullptr;
    std::vector<std::string> keys_;
    std::vector<std::string> key_files_;
    std::string mode_;
    std::string script_text_;
};

}  // namespace folivex::cli
