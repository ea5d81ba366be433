// The manual page renders with man without a warning, cmake --install puts
// it (with the command and its bash completion) where they belong, and the
// completion offers the subcommands, their options and the values some
// options take.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::CommandOutput;
using testing::run_folivex;
using testing::run_shell;
using testing::ScratchFolder;

// The manual and the completion script are read from the source tree, so most tests here need no
// installed copy.
const std::string source = FOLIVEX_SOURCE_DIR;

// The commands and the options of each, as the command line defines them:
// its help's list of subcommands, and each one's Options.
std::map<std::string, std::set<std::string>> defined_options() {
    // Works in two passes: the main help gives the command names as keys with empty sets, then the
    // help of each command fills its set.
    std::map<std::string, std::set<std::string>> options;
    std::string top = run_folivex("--help").out;
    // Cutting at the heading keeps the lines before it from being read as commands. Without the
    // heading, substr throws and the test fails instead of going on with an empty list.
    std::string list = top.substr(top.find("Subcommands:"));
    std::smatch m;
    // Exactly two spaces must stand before the name, so further indented continuation lines are
    // passed over. The suffix becomes a string of its own before `rest` is replaced, which matters
    // because the match points into `rest`.
    for (std::string rest = list; std::regex_search(rest, m, std::regex("\n  ([a-z]+) ")); rest = m.suffix())
        options[m[1]];
    for (auto& [command, names] : options) {
        std::string help = run_folivex("help " + command).out;
        std::string rest = help.substr(help.find("Options:"));
        // A line starting "  -h,--help" gives -h as group 1 and --help as group 3; with a single
        // name group 3 stays unmatched. The pattern stops at the names, leaving the next line's
        // newline for the next search.
        for (; std::regex_search(rest, m, std::regex("\n  (-[-a-z0-9]+)(,(-[-a-z0-9]+))?")); rest = m.suffix()) {
            names.insert(m[1]);
            if (m[3].matched) names.insert(m[3]);
        }
    }
    return options;
}

// A set is sorted and free of duplicates, so two lists joined here compare equal whatever order
// their words came in.
std::string words_of(const std::set<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
}

// What the bash completion offers after the words.
std::string completion(const std::string& words, const std::string& folder) {
    // The function t sets the variables bash would set on Tab, with the cursor at the end of the
    // last word, then calls _folivex and prints its replies. For "folivex html -" there are three
    // words and COMP_CWORD is 2. An empty last word, written "", stands for a cursor after a
    // space. The script is in single quotes, so `words` must hold none.
    CommandOutput o = run_shell(
        "bash -c 'source /usr/share/bash-completion/bash_completion; source \"" + source +
            "/completions/folivex.bash\"; "
            "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$*\"; "
            "COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _folivex; echo \"${COMPREPLY[*]}\"; }; t " + words + "'",
        folder);
    // Passing the replies through a set puts them in the same order as the expected words.
    std::set<std::string> offered;
    std::stringstream s(o.out);
    for (std::string word; s >> word;) offered.insert(word);
    return words_of(offered);
}

TEST(Manual, RendersWithoutWarnings) {
    ScratchFolder folder;
    // The fixed width makes the layout independent of the terminal, and -l reads the given file
    // instead of looking up an installed page. Warnings come on the standard error, hence the
    // check that it is empty.
    CommandOutput o = run_shell("MANWIDTH=80 man --warnings -l '" + source + "/man/folivex.1'", folder.name());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // These are looked for in the rendered text, so a line lost by a macro or a dash turned into
    // another character fails even without a warning.
    for (const char* part : {"SYNOPSIS", "KEYS", "MARKUP", "Ctrl+S, Alt+S", "~/X{command}", "--plain", "--replace"})
        EXPECT_NE(o.out.find(part), std::string::npos) << part;
}

TEST(Manual, IsInstalledWithTheCommandAndItsCompletion) {
    ScratchFolder folder;
    // cmake --install takes a build folder, which is the one the tested binary lies in.
    std::string build = std::filesystem::path(FOLIVEX_BINARY).parent_path().string();
    // The prefix keeps the installation inside the scratch folder. Only the standard output is
    // dropped, so that errors can be shown on failure.
    CommandOutput o = run_shell("cmake --install '" + build + "' --prefix '" + folder.name() + "/usr' >/dev/null", folder.name());
    ASSERT_EQ(o.status, 0) << o.err;
    // The completion loses its .bash ending here because bash-completion finds a file by the
    // command's name.
    for (const char* file : {"usr/bin/folivex", "usr/share/man/man1/folivex.1",
                             "usr/share/bash-completion/completions/folivex"})
        EXPECT_TRUE(folder.has(file)) << file;
}

// cpack makes a Debian package of the same three files, installed under
// /usr, whose command runs.
TEST(Manual, IsPackagedForDebian) {
    ScratchFolder folder;
    std::string build = std::filesystem::path(FOLIVEX_BINARY).parent_path().string();
    // The package goes to the empty scratch folder, so *.deb matches it alone. The sixth column of
    // the listing is the path; -x unpacks without installing, so the packaged command can run from
    // there.
    CommandOutput made = run_shell("cpack -G DEB --config '" + build + "/CPackConfig.cmake' -B '" + folder.name() +
                                       "' >/dev/null && dpkg-deb -c *.deb | awk '{ print $6 }' && dpkg-deb -f *.deb "
                                       "Package && dpkg-deb -x *.deb root && root/usr/bin/folivex --version",
                                   folder.name());
    ASSERT_EQ(made.status, 0) << made.err;
    // The newlines make each match reach the end of its line, and the one before "folivex" makes
    // the package name a whole line. The last item holds the packaged command to the version the
    // built one prints.
    for (const std::string& file : {std::string("./usr/bin/folivex\n"), std::string("./usr/share/man/man1/folivex.1\n"),
                                    std::string("./usr/share/bash-completion/completions/folivex\n"),
                                    std::string("\nfolivex\n"), run_folivex("--version").out})
        EXPECT_NE(made.out.find(file), std::string::npos) << file << " in\n" << made.out;
}

// The manual and the completion cannot miss a command or an option: each is
// held to the command line's own definitions.
TEST(Manual, DescribesEveryCommandAndOption) {
    std::string page = testing::read_file(source + "/man/folivex.1");
    // The entries of the manual's lists, ".TP" then the line that names them.
    std::set<std::string> entries;
    std::smatch m;
    for (std::string rest = page; std::regex_search(rest, m, std::regex("\\.TP\n([^\n]*)")); rest = m.suffix()) {
        // roff source writes a literal dash as \-, while the help has a plain one.
        std::string line = std::regex_replace(m[1].str(), std::regex("\\\\-"), "-");
        std::smatch word;
        // A name counts only at the start of the line or after a space, comma or quote. From `.BR
        // -o ", " --output` this takes -o and --output but not the macro, which begins with a dot
        // and capitals.
        for (std::string words = line; std::regex_search(words, word, std::regex("(^|[ ,\"])(-?-?[a-z0-9][-a-z0-9]*)"));
             words = word.suffix())
            entries.insert(word[2]);
    }
    auto options = defined_options();
    // Guards the loop below: if the help changed its layout and few commands were found, the
    // checks would pass with little compared.
    ASSERT_GE(options.size(), 7u);
    for (const auto& [command, names] : options) {
        EXPECT_TRUE(entries.count(command)) << "the manual has no entry for " << command;
        // The newline ends the name, so a longer command beginning the same way does not count.
        EXPECT_NE(page.find(".B folivex " + command + "\n"), std::string::npos) << command << " is not in the synopsis";
        for (const auto& name : names)
            EXPECT_TRUE(entries.count(name) || name == "-h") << "the manual has no entry for " << command << " " << name;
    }
}

TEST(Completion, OffersEveryCommandAndOption) {
    ScratchFolder folder;
    auto options = defined_options();
    std::set<std::string> commands = {"help", "--help", "--version"};
    for (const auto& [command, names] : options) {
        commands.insert(command);
        std::set<std::string> long_names;
        // Despite its name the set keeps short options such as -o and leaves out only -h.
        for (const auto& name : names)
            if (name != "-h") long_names.insert(name);
        // The lists must be equal, so an option offered but not defined fails as surely as a
        // missing one.
        EXPECT_EQ(completion("folivex " + command + " -", folder.name()), words_of(long_names)) << command;
    }
    // Comes after the loop, which adds the subcommands to the three words set above.
    EXPECT_EQ(completion("folivex \"\"", folder.name()), words_of(commands));
}

TEST(Completion, OffersCommandsOptionsAndValues) {
    ScratchFolder folder;
    // Runs five completions in one shell, emptying COMPREPLY before each so that no reply carries
    // over. The replies are not sorted here, so their order counts: "cpp 8086" would be "8086 cpp"
    // from completion().
    CommandOutput o = run_shell(
        "bash -c 'source /usr/share/bash-completion/bash_completion; source \"" + source +
            "/completions/folivex.bash\"; "
            "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$*\"; "
            "COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _folivex; echo \"${COMPREPLY[*]}\"; }; "
            "t folivex pl; t folivex play --eng; t folivex play --engine \"\"; t folivex shot --bl; t folivex help ma'",
        folder.name());
    EXPECT_EQ(o.out, "play\n--engine\ncpp 8086\n--blink\nmake\n") << o.err;
}

}  // namespace
}  // namespace folivex
