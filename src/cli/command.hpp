// The folivex command's subcommands. Each lives in a file of its own and
// registers itself here; main only dispatches.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace folivex::cli {

using Arguments = std::vector<std::string>;

// A subcommand's arguments, taken one at a time; an option takes its value
// as the next one.
class ArgumentReader {
public:
    explicit ArgumentReader(const Arguments& args) : args_(args) {}
    // The next argument, or nothing at the end.
    const std::string* next() { return at_ < args_.size() ? &args_[at_++] : nullptr; }

private:
    const Arguments& args_;
    std::size_t at_ = 0;
};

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
