// folivex: makes and shows self-displaying documents. The subcommands are
// listed in one table; the command line is read by CLI11, which gives every
// subcommand --help, -h, --version, --opt=value and --; a line it cannot
// read is told in folivex's own words (refusal.hpp).
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "cli/refusal.hpp"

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
    {"check", "list every markup sequence of a text with its line and column; status 1 for one likely not meant",
     define_check},
    // A subcommand added later goes here: a line with its name, its summary
    // and the define_ function of its own file (declared in command.hpp).
};

const std::string version = "folivex " FOLIVEX_VERSION;
const char* const help_text = "print this help and exit";
const char* const version_text = "print folivex's version and exit";

bool known(const std::string& name) {
    for (const auto& s : subcommands)
        if (name == s.name) return true;
    return false;
}

// Every subcommand on the command line, each with --version as the command
// has it; what runs each once the line is read.
std::vector<std::pair<CLI::App*, Run>> define_all(CLI::App& app) {
    std::vector<std::pair<CLI::App*, Run>> defined;
    for (const auto& s : subcommands) {
        CLI::App* command = app.add_subcommand(s.name, s.summary);
        command->set_help_flag("-h,--help", help_text);
        command->set_version_flag("--version", version, version_text);
        defined.emplace_back(command, s.define(*command));
    }
    return defined;
}

// folivex help [COMMAND]: the command's help with its list of subcommands,
// or one subcommand's.
int help(CLI::App& app, int argc, char** argv) {
    define_all(app);
    std::string name = argc > 2 ? argv[2] : "";
    if (name.empty() || name == "--help" || name == "-h") {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    if (!known(name)) return fail("unknown command " + name + "; folivex --help lists the commands");
    std::fputs(app.get_subcommand(name)->help("folivex").c_str(), stdout);
    return 0;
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

namespace {

bool holding_notes = false;
std::vector<std::string> held_notes;

}  // namespace

void note(const std::string& message) {
    if (holding_notes) held_notes.push_back(message);
    else std::fprintf(stderr, "folivex: %s\n", message.c_str());
}

NotesHeld::NotesHeld() { holding_notes = true; }

void NotesHeld::release() {
    holding_notes = false;
    for (const auto& message : held_notes) note(message);
    held_notes.clear();
}

int run_folivex(int argc, char** argv) {
    CLI::App app{"folivex makes self-displaying documents: MS-DOS executables that carry a text and show it on "
                 "the 80 x 25 text screen, and shows them here.",
                 "folivex"};
    app.set_help_flag("-h,--help", help_text);
    app.set_version_flag("--version", version, version_text);
    app.require_subcommand(0, 1);
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "help") return help(app, argc, argv);
    if (!first.empty() && first[0] != '-' && !known(first))
        return fail("unknown command " + first + "; folivex --help lists the commands");
    auto defined = define_all(app);
    if (argc < 2) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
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
        return fail(refusal(e, known(first) ? *app.get_subcommand(first) : app));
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
