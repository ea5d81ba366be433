// folivex: makes and shows self-displaying documents.
#include <cstdio>
#include <string>

#include "cli/command.hpp"

namespace folivex::cli {

std::vector<Subcommand>& registry() {
    static std::vector<Subcommand> all;
    return all;
}

bool register_subcommand(Subcommand s) {
    registry().push_back(std::move(s));
    return true;
}

const std::vector<Subcommand>& subcommands() { return registry(); }

int fail(const std::string& message) {
    std::fprintf(stderr, "folivex: %s\n", message.c_str());
    return 2;
}

}  // namespace folivex::cli

int main(int argc, char** argv) {
    using namespace folivex::cli;
    std::string name = argc > 1 ? argv[1] : "";
    for (const auto& s : subcommands())
        if (name == s.name) return s.run(Arguments(argv + 2, argv + argc));
    std::fprintf(stderr, "usage:\n");
    for (const auto& s : subcommands()) std::fprintf(stderr, "  folivex %s\n", s.usage);
    return name.empty() || name == "--help" ? 0 : 2;
}
