// The folivex command's subcommands. Each lives in a file of its own and
// registers itself here; main only dispatches.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace folivex::cli {

using Arguments = std::vector<std::string>;

struct Subcommand {
    const char* name;
    const char* usage;  // one line: "play [DOCUMENT] [options]"
    std::function<int(const Arguments&)> run;
};

// Called from each subcommand file at start-up.
bool register_subcommand(Subcommand);
const std::vector<Subcommand>& subcommands();

// Exit status 2 with a one-line message on stderr: "folivex: <message>".
int fail(const std::string& message);

}  // namespace folivex::cli
