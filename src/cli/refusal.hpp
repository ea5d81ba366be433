// What folivex says of a command line that CLI11 cannot read: one line in
// folivex's own words, naming the option or argument and what it takes,
// then where the options are told.
#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace folivex::cli {

// The reason, for the command whose line it is (the subcommand, or the
// whole command when none was named), with "(folivex COMMAND --help gives
// the options)" after it.
std::string refusal(const CLI::ParseError&, const CLI::App& command);

}  // namespace folivex::cli
