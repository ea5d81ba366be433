// How a subcommand runs the viewer headless: the document (its name and
// DocumentArgument's options), the key script (--keys, --keys-file) and the
// video mode (--mode). `play` and `shot` read them the same way.
#pragma once

#include <cstdint>
#include <string>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "pc/headless/key_script.hpp"

namespace folivex::cli {

struct RunOptions {
    DocumentArgument document;
    std::string script_text;
    std::uint8_t mode = 3;  // the engine, --engine, is the document argument's
    std::string error;

    // Takes the document's options, --keys, --keys-file and --mode with
    // their values; on a bad value sets `error`.
    bool take_option(const std::string& option, ArgumentReader&);
    Checked<KeyScript> script() const { return parse_key_script(script_text); }
};

}  // namespace folivex::cli
