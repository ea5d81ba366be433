// folivex: makes and shows self-displaying documents. The subcommands are
// listed in one table; the command line is read by CLI11, which gives every
// subcommand --help, -h, --opt=value, -- and the messages for a line it
// cannot read.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.hpp"

namespace folivex::cli {

namespace {

struct Subcommand {
    const char* name;
    const char* summary;
    Run (*define)(CLI::App&);
};

const Subcommand subcommands[] = {
    {"view", "show a document in this terminal", define_view},
    {"make", "write a document executable from a text", define_make},
    {"extract", "give back the text of a document executable", define_extract},
    {"info", "show what a document executable carries", define_info},
    {"play", "run a document on the virtual PC with a key script and print its screen", define_play},
    {"shot", "make a picture of a document's screen, or an animation of a key script", define_shot},
    {"html", "write a web page that shows a document, every key working, offline", define_html},
    // A subcommand added later goes here: a line with its name, its summary
    // and the define_ function of its own file (declared in command.hpp).
};

bool known(const std::string& name) {
    for (const auto& s : subcommands)
        if (name == s.name) return true;
    return false;
}

// CLI11's reason for a line it cannot read, as one line of ours.
int refuse(const CLI::ParseError& e, const std::string& subcommand) {
    std::string why = e.what();
    auto more_than_once = why.find(": At Most 1 required but received");
    if (more_than_once != std::string::npos) why = why.substr(0, more_than_once) + " is given more than once";
    const std::string extra = "The following argument was not expected: ";
    if (why.starts_with(extra)) {
        std::string argument = why.substr(extra.size());
        why = (argument.starts_with("-") ? "unknown option " : "unexpected argument ") + argument;
    }
    std::string help = "folivex " + (subcommand.empty() ? "" : subcommand + " ") + "--help";
    return fail(why + " (" + help + " gives the options)");
}

// The standard output's last write and its close, checked: what could not
// be written (a full disk, a closed descriptor) fails the command.
int close_standard_output(int status) {
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = errno;
    if (!failed && ::close(STDOUT_FILENO) != 0 && errno != EBADF) {
        failed = true;
        error = errno;
    }
    if (!failed) return status;
    return fail("cannot write the standard output" + (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
}

}  // namespace

int fail(const std::string& message) {
    std::fprintf(stderr, "folivex: %s\n", message.c_str());
    return 2;
}

void note(const std::string& message) { std::fprintf(stderr, "folivex: %s\n", message.c_str()); }

int run_folivex(int argc, char** argv) {
    CLI::App app{"folivex makes self-displaying documents: MS-DOS executables that carry a text and show it on "
                 "the 80 x 25 text screen, and shows them here.",
                 "folivex"};
    app.set_version_flag("--version", "folivex " FOLIVEX_VERSION);
    app.require_subcommand(0, 1);
    std::string first = argc > 1 ? argv[1] : "";
    if (argc < 2) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    if (first == "help") {
        for (const auto& s : subcommands) app.add_subcommand(s.name, s.summary);
        if (argc == 2) {
            std::fputs(app.help().c_str(), stdout);
            return 0;
        }
        std::string name = argv[2];
        if (!known(name)) return fail("unknown command " + name + "; folivex --help lists the commands");
        for (const auto& s : subcommands)
            if (name == s.name) {
                CLI::App* command = app.get_subcommand(name);
                s.define(*command);
                std::fputs(command->help("folivex").c_str(), stdout);
            }
        return 0;
    }
    if (!first.empty() && first[0] != '-' && !known(first))
        return fail("unknown command " + first + "; folivex --help lists the commands");

    std::vector<std::pair<CLI::App*, Run>> defined;
    for (const auto& s : subcommands) {
        CLI::App* command = app.add_subcommand(s.name, s.summary);
        defined.emplace_back(command, s.define(*command));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion&) {
        // Printed here, so that a failed write keeps its reason for the
        // standard output's check.
        std::fputs("folivex " FOLIVEX_VERSION "\n", stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        return refuse(e, known(first) ? first : "");
    }
    for (auto& [command, run] : defined)
        if (command->parsed()) return run();
    std::fputs(app.help().c_str(), stdout);
    return 0;
}

}  // namespace folivex::cli

int main(int argc, char** argv) {
    return folivex::cli::close_standard_output(folivex::cli::run_folivex(argc, argv));
}
