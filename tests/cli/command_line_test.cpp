// The folivex command as a command-line tool: help and version on stdout,
// the usual forms of options, "-" for the standard input and output, the
// reasons for what it refuses, limits on what it reads, and the notes it
// gives about a text (its encoding, replaced characters, markup that acts).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::CommandOutput;
using testing::run_folivex;
using testing::run_shell;
using testing::ScratchFolder;

const std::string what_fits = "a document holds 59526 bytes: every line's characters, and 4 more for each line "
                              "(its CR LF and its place in the line table)";

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(CommandLine, GivesHelpAndVersionOnTheStandardOutput) {
    for (const char* arguments : {"--help", "-h", "help", "play --help", "make -h", "help view", "view --help",
                                  "extract --help", "info -h", "shot --help"}) {
        CommandOutput o = run_folivex(arguments);
        EXPECT_EQ(o.status, 0) << arguments;
        EXPECT_EQ(o.err, "") << arguments;
        EXPECT_NE(o.out.find("Usage: folivex"), std::string::npos) << arguments << ": " << o.out;
    }
    EXPECT_NE(run_folivex("help play").out.find("--keys-file"), std::string::npos);
    CommandOutput version = run_folivex("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(first_line(version.out).rfind("folivex ", 0), 0u) << version.out;
}

// Bare folivex and folivex help --help list the commands; every command
// takes --version.
TEST(CommandLine, ListsTheCommandsAndGivesTheVersionEverywhere) {
    std::string version = run_folivex("--version").out;
    for (const char* arguments : {"", "help", "help --help", "help -h", "--help"}) {
        CommandOutput o = run_folivex(arguments);
        EXPECT_EQ(o.status, 0) << arguments;
        for (const char* command : {"view ", "make ", "extract ", "info ", "play ", "shot ", "html "})
            EXPECT_NE(o.out.find("\n  " + std::string(command)), std::string::npos) << arguments << ": " << command;
    }
    for (const char* command : {"view", "make", "extract", "info", "play", "shot", "html"}) {
        CommandOutput o = run_folivex(std::string(command) + " --version");
        EXPECT_EQ(o.status, 0) << command << ": " << o.err;
        EXPECT_EQ(o.out, version) << command;
    }
}

// What the parser cannot read is told in folivex's words: the option or
// argument, and what it takes.
TEST(CommandLine, SaysInItsOwnWordsWhatItCannotRead) {
    struct Case {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"shot --scale 2.5 -o x.png", "--scale needs a whole number, not 2.5: draw every pixel N x N, 1 to 16 (PNG "
                                      "and GIF) (folivex shot --help gives the options)"},
        {"play doc.txt 8086 --engine", "--engine needs a value: cpp (the C++ viewer, the default) or 8086 (the "
                                       "executable's own) (folivex play --help gives the options)"},
        {"play a b c", "unexpected argument b: play takes one DOCUMENT (folivex play --help gives the options)"},
        {"view -- a b", "unexpected argument b: view takes one DOCUMENT (folivex view --help gives the options)"},
        {"extract", "extract needs FILE.EXE, the document executable (- reads the standard input) (folivex extract "
                    "--help gives the options)"},
        {"view --plain=x", "--plain takes no value; --plain=x gives it one (folivex view --help gives the options)"},
        {"--frob", "unknown option --frob (folivex --help gives the options)"},
        {"play --keys-file", "--keys-file needs a value: a file that holds a key script (may be repeated) (folivex "
                             "play --help gives the options)"},
    };
    for (const auto& c : cases) {
        CommandOutput o = run_folivex(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, "folivex: " + std::string(c.error) + "\n") << c.arguments;
    }
}

TEST(CommandLine, RefusesAnUnknownCommandWithAHint) {
    for (const char* arguments : {"frobnicate", "help frobnicate"}) {
        CommandOutput o = run_folivex(arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "folivex: unknown command frobnicate; folivex --help lists the commands\n");
        EXPECT_EQ(o.out, "");
    }
}

// --title=T as well as --title T, and -- before a name that looks like an
// option.
TEST(CommandLine, TakesTheUsualFormsOfOptions) {
    ScratchFolder folder;
    folder.write_text("-notes.txt", "a note\n");
    CommandOutput separate = run_folivex("play --title 'A title' -- -notes.txt", folder.name());
    CommandOutput joined = run_folivex("play --title='A title' -- -notes.txt", folder.name());
    ASSERT_EQ(separate.status, 0) << separate.err;
    EXPECT_EQ(joined.out, separate.out);
    EXPECT_NE(first_line(separate.out).find("A title"), std::string::npos);
    EXPECT_EQ(separate.out.find("a note"), 81u);  // row 1
}

// "-" reads the document from the standard input, and `view` reads a text
// piped in when no document is named.
TEST(CommandLine, ReadsTheStandardInputAsDash) {
    ScratchFolder folder;
    CommandOutput piped = run_shell("printf 'piped text\\n' | " FOLIVEX_BINARY " play - --keys Esc", folder.name());
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.find("piped text"), 81u);
    EXPECT_NE(first_line(piped.out).find("standard input"), std::string::npos);
    CommandOutput made = run_shell("printf 'made\\n' | " FOLIVEX_BINARY " make - -o OUT.EXE && " FOLIVEX_BINARY
                               " extract OUT.EXE", folder.name());
    EXPECT_EQ(made.out, "made\r\n");
    // Without a terminal, view refuses, having taken the pipe as its text.
    CommandOutput view = run_shell("printf 'x\\n' | " FOLIVEX_BINARY " view", folder.name());
    EXPECT_EQ(view.status, 1) << view.err;
    EXPECT_EQ(view.out, "");
    EXPECT_EQ(view.err, "folivex: the standard output is not a terminal: view shows a document on one\n");
}

// Every command that takes a document takes a text piped in when none is
// named, with every option a named text takes: the same output as for the
// text named.
TEST(CommandLine, EveryCommandTakesATextPipedIn) {
    ScratchFolder folder;
    folder.write_text("u.txt", "piped caf\xC3\xA9 \xE2\x82\xAC ~/W\n");
    struct Case {
        const char* options;
        const char* extension;  // of the file written, or none for the standard output
    } cases[] = {
        {"play --keys Esc --replace", ""},
        {"play --keys Esc --plain --cp437", ""},
        {"make --replace --plain -o", ".EXE"},
        {"shot --replace --plain --attribute 4E -o", ".bin"},
        {"html --replace -o", ".html"},
    };
    for (const auto& c : cases) {
        std::string command = std::string(FOLIVEX_BINARY " ") + c.options;
        std::string ext = c.extension;
        CommandOutput piped = run_shell("cat u.txt | " + command + (ext.empty() ? "" : " P" + ext) + " --title T",
                                        folder.name());
        CommandOutput named = run_shell(command + (ext.empty() ? "" : " N" + ext) + " --title T u.txt", folder.name());
        ASSERT_EQ(named.status, 0) << c.options << ": " << named.err;
        EXPECT_EQ(piped.status, 0) << c.options << ": " << piped.err;
        if (ext.empty()) {
            EXPECT_EQ(piped.out, named.out) << c.options;
        } else {
            EXPECT_TRUE(folder.read("P" + ext) == folder.read("N" + ext)) << c.options;
        }
    }
}

// Keys piped in for --keys-file -, or a notice for --notice -, stay what
// they were asked for: the standard input is not then the document.
TEST(CommandLine, LeavesThePipeToKeysOrANoticeReadFromIt) {
    ScratchFolder folder;
    CommandOutput keys = run_shell("printf 'PgDn Down' | " FOLIVEX_BINARY " play --keys-file -", folder.name());
    EXPECT_EQ(keys.status, 0) << keys.err;
    EXPECT_EQ(keys.out, run_folivex("play --keys 'PgDn Down'").out);
    CommandOutput notice = run_shell(
        "printf 'A notice\\n' | " FOLIVEX_BINARY " make --notice - -o X.EXE && grep -c 'A notice' X.EXE; " FOLIVEX_BINARY
        " extract X.EXE | grep -c 'A notice'",
        folder.name());
    EXPECT_EQ(notice.out, "1\n0\n") << notice.err;  // in the banner, not the text
}

// Whatever the input is, no more is read than one byte past the largest
// input that can make a document: what goes on without end is refused as a
// large file is. (The memory limit makes a reader that reads it all fail.)
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory does not fit such a limit: the files that
// end are read whole all the same.
const std::string memory_limit;
#else
const std::string memory_limit = "ulimit -v 1000000; ";
#endif

// A text too large is told in the terms of its file: its bytes and lines,
// and what a line takes in a document.
TEST(CommandLine, SaysWhatFitsInTheFilesOwnTerms) {
    ScratchFolder folder;
    std::string lines;
    for (int i = 0; i < 725; ++i) lines += std::string(78, 'x') + "\n";
    lines += std::string(57348 - lines.size(), 'y');  // the last line without its end
    struct Case {
        std::string text;
        const char* error;  // nullptr: fits
    } cases[] = {
        {lines, "is too large: 57348 bytes in 726 lines, where at most 57347 bytes fit with that many lines; "},
        {lines.substr(1), nullptr},
        {std::string(59522, 'x') + "\n", nullptr},
        {std::string(59523, 'x') + "\n", "is too large: 59524 bytes in 1 line, where at most 59523 bytes fit with "
                                        "that many lines; "},
        {std::string(59522, 'x') + "\r\n", nullptr},
        {std::string(59523, 'x') + "\r\n", "is too large: 59525 bytes in 1 line, where at most 59524 bytes fit "
                                          "with that many lines; "},
        {std::string(14881, '\n'), nullptr},
        {std::string(14882, '\n'), "has too many lines: 14882, where at most 14881 fit, even empty ones; "},
    };
    for (const auto& c : cases) {
        folder.write_text("t.txt", c.text);
        CommandOutput o = run_folivex("make t.txt -o X.EXE", folder.name());
        EXPECT_EQ(o.status, c.error ? 2 : 0) << c.text.size();
        EXPECT_EQ(o.err, c.error ? "folivex: t.txt " + std::string(c.error) + what_fits + "\n" : "") << c.text.size();
    }
}

TEST(CommandLine, ReadsNoMoreThanADocumentCanHold) {
    ScratchFolder folder;
    folder.write_text("large.txt", std::string(200000, 'x'));
    const std::string too_large = " is too large: more than 178575 bytes; " + what_fits + "\n";
    struct Case {
        const char* script;
        std::string error;
    } cases[] = {
        {"play /dev/zero", "/dev/zero" + too_large},
        {"info /dev/zero", "/dev/zero" + too_large},
        {"view /dev/zero", "/dev/zero" + too_large},
        {"play large.txt", "large.txt" + too_large},
        {"play - < /dev/zero", "the standard input" + too_large},
    };
    for (const auto& c : cases) {
        CommandOutput o = run_shell(memory_limit + FOLIVEX_BINARY + " " + c.script, folder.name());
        EXPECT_EQ(o.status, 2) << c.script;
        EXPECT_EQ(o.err, "folivex: " + c.error) << c.script;
    }
    CommandOutput yes = run_shell(memory_limit + "yes | " FOLIVEX_BINARY " play /dev/stdin", folder.name());
    EXPECT_EQ(yes.err, "folivex: /dev/stdin" + too_large);
}

TEST(CommandLine, GivesTheSystemsReasonForAFileItCannotOpen) {
    ScratchFolder folder;
    struct Case {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"info missing.exe", "folivex: cannot open missing.exe: No such file or directory\n"},
        {"play missing.txt", "folivex: cannot open missing.txt: No such file or directory\n"},
        {"make missing.txt -o X.EXE", "folivex: cannot open missing.txt: No such file or directory\n"},
        {"make /etc/hostname/x -o X.EXE", "folivex: cannot open /etc/hostname/x: Not a directory\n"},
        {"play --keys-file missing.keys", "folivex: cannot open missing.keys: No such file or directory\n"},
        {"make --notice missing.txt -o X.EXE", "folivex: cannot open missing.txt: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        CommandOutput o = run_folivex(c.arguments, folder.name());
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
    }
}

// Options that cannot mean what they say are refused, each with one line.
TEST(CommandLine, RefusesOptionsThatWouldBeIgnored) {
    ScratchFolder folder;
    folder.write_text("doc.txt", "text\n");
    struct Case {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"make doc.txt -o A.EXE -o B.EXE", "folivex: --output is given more than once (folivex make --help gives the options)\n"},
        {"extract A.EXE -o a -o b", "folivex: --output is given more than once (folivex extract --help gives the options)\n"},
        {"play --keys-file .", "folivex: . is a folder\n"},
        {"play --attribute 7", "folivex: --attribute needs two hex digits, such as 1F\n"},
        {"play --plain", "folivex: --plain is for a text: name one, or pipe one in\n"},
    };
    for (const auto& c : cases) {
        CommandOutput o = run_folivex(c.arguments, folder.name());
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_FALSE(folder.has("A.EXE") || folder.has("B.EXE") || folder.has("a") || folder.has("b")) << c.arguments;
    }
}

// A text not written for this format: --plain shows every '~' as it stands;
// without it, view and make say which line holds markup that acts.
TEST(CommandLine, PlainTakesTildesAsTheyStand) {
    ScratchFolder folder;
    const std::string notes = "see ~/Quotes.txt\n~12 and ~/Write\n";
    folder.write_text("notes.txt", notes);
    CommandOutput plain = run_folivex("play notes.txt --plain", folder.name());
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::stringstream rows(plain.out);
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    EXPECT_EQ(row.substr(0, 16), "see ~/Quotes.txt");
    std::getline(rows, row);
    EXPECT_EQ(row.substr(0, 15), "~12 and ~/Write");
    CommandOutput extracted = run_shell(FOLIVEX_BINARY " make notes.txt --plain -o - | " FOLIVEX_BINARY " extract -", folder.name());
    EXPECT_EQ(extracted.out, "see ~~/Quotes.txt\r\n~~12 and ~~/Write\r\n");

    const char* quits = "folivex: notes.txt: line 1 holds \"~/Q\", which quits the viewer when it is shown; "
                        "--plain shows the text as it stands\n";
    EXPECT_EQ(run_folivex("make notes.txt -o X.EXE", folder.name()).err, quits);
    EXPECT_EQ(run_folivex("view notes.txt", folder.name()).err,
              quits + std::string("folivex: the standard output is not a terminal: view shows a document on one\n"));
    EXPECT_EQ(run_folivex("make notes.txt --plain -o X.EXE", folder.name()).err, "");
    folder.write_text("colours.txt", "~1Ecolours and ~#1 labels only\n");
    EXPECT_EQ(run_folivex("make colours.txt -o X.EXE", folder.name()).err, "");
}

// Markup that hides text or does nothing is noted with its line and column
// by every command that makes or shows a document; check lists every
// sequence, and says by its status whether one is likely not meant.
TEST(CommandLine, NotesMarkupThatHidesTextOrDoesNothing) {
    ScratchFolder folder;
    folder.write_text("notes.txt", "plain\nsee ~/notes and ~/.bashrc\n");
    const std::string notes =
        "folivex: notes.txt: line 2, column 5: \"~/n\" names no command: it does nothing, and hides itself; --plain "
        "shows the text as it stands\n"
        "folivex: notes.txt: line 2, column 17: \"~/.\" names no command: it does nothing, and hides itself; "
        "--plain shows the text as it stands\n";
    for (const char* command : {"make notes.txt -o X.EXE", "shot notes.txt -o X.png", "html notes.txt -o X.html"}) {
        CommandOutput o = run_folivex(command, folder.name());
        EXPECT_EQ(o.status, 0) << command;
        EXPECT_EQ(o.err, notes) << command;
    }
    // view, here without a terminal, notes the text and then refuses.
    EXPECT_EQ(run_folivex("view notes.txt", folder.name()).err,
              notes + "folivex: the standard output is not a terminal: view shows a document on one\n");
    EXPECT_EQ(run_folivex("make notes.txt --plain -o X.EXE", folder.name()).err, "");

    CommandOutput listed = run_folivex("check notes.txt", folder.name());
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "2:5: \"~/n\" names no command: it does nothing, and hides itself (likely not meant)\n"
                          "2:17: \"~/.\" names no command: it does nothing, and hides itself (likely not meant)\n");
    folder.write_text("meant.txt", "~1Etitle ~#1 label\n~/O hidden\nstill\n~/N shown ~/F{help}\n");
    CommandOutput meant = run_folivex("check meant.txt", folder.name());
    EXPECT_EQ(meant.status, 0) << meant.err;
    EXPECT_EQ(meant.out, "1:1: \"~1E\" sets the colour 1E\n"
                         "1:10: \"~#1\" marks label \"1\"\n"
                         "2:1: \"~/O\" hides the text after it, up to 4:1\n"
                         "4:1: \"~/N\" shows the text after it again\n"
                         "4:11: \"~/F{help}\" sets the status row's help text\n");
    EXPECT_EQ(run_folivex("check missing.txt", folder.name()).status, 2);

    std::string many;
    for (int i = 0; i < 12; ++i) many += "~/q\n";
    folder.write_text("many.txt", many);
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    CommandOutput flood = run_folivex("make many.txt -o X.EXE", folder.name());
    EXPECT_EQ(lines(flood.err), 11);
    EXPECT_TRUE(flood.err.ends_with("folivex: many.txt: 2 more such sequences; folivex check many.txt lists them all\n"))
        << flood.err;
    EXPECT_EQ(lines(run_folivex("check many.txt", folder.name()).out), 12);
}

// A character that code page 437 lacks refuses the text, unless --replace
// puts the nearest one in its place; a text that is not UTF-8 is said to be
// taken as code page 437.
TEST(CommandLine, ReplacesCharactersTheCodePageLacksWhenAsked) {
    ScratchFolder folder;
    folder.write_text("prices.txt", "5 \xE2\x82\xAC, sm\xC3\xB8rrebr\xC3\xB8" "d, caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE6\x97\xA5\n");
    CommandOutput refused = run_folivex("make prices.txt -o X.EXE", folder.name());
    EXPECT_EQ(refused.status, 2);
    CommandOutput replaced = run_folivex("make prices.txt --replace -o X.EXE", folder.name());
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.err, "folivex: prices.txt: 6 characters that code page 437 lacks were replaced by the nearest\n");
    EXPECT_EQ(run_folivex("extract X.EXE --utf8", folder.name()).out,
              "5 E, smorrebrod, caf\xC3\xA9 \"quoted\" ?\n");

    folder.write_text("stray.txt", "fine\ncaf\xC3\xA9 and one stray \xFF byte\n");
    CommandOutput stray = run_folivex("make stray.txt -o Y.EXE", folder.name());
    EXPECT_EQ(stray.status, 0);
    EXPECT_EQ(stray.err, "folivex: stray.txt is not UTF-8 (line 2, column 21): it is taken as code page 437; "
                         "--encoding names its encoding, such as --encoding latin1\n");
}

// --encoding takes a text in any encoding iconv knows; code page 437 by
// any of its names is the importer's own.
TEST(CommandLine, TakesATextInTheEncodingNamed) {
    ScratchFolder folder;
    folder.write_text("latin1.txt", "caf\xE9\nna\xEFve\n");
    folder.write_text("cp1252.txt", "\x93quoted\x94 \x80\n");
    folder.write_text("box.txt", "\xC9\xCD\xBB\n");
    struct Case {
        const char* arguments;
        const char* text;   // extract --utf8 of X.EXE; nullptr: refused
        const char* error;  // on stderr
    } cases[] = {
        {"latin1.txt --encoding latin1", "caf\xC3\xA9\nna\xC3\xAFve\n", ""},
        {"latin1.txt --encoding=ISO-8859-1", "caf\xC3\xA9\nna\xC3\xAFve\n", ""},
        {"cp1252.txt --encoding cp1252 --replace", "\"quoted\" E\n",
         "folivex: cp1252.txt: 3 characters that code page 437 lacks were replaced by the nearest\n"},
        {"box.txt --encoding IBM437", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n", ""},
        {"latin1.txt --encoding utf-8", nullptr,
         "folivex: latin1.txt: line 1, column 4: the bytes there are no character of utf-8\n"},
        {"latin1.txt --encoding klingon", nullptr,
         "folivex: --encoding needs an encoding that iconv knows, such as latin1 (iconv -l lists them); klingon is "
         "not one\n"},
        {"latin1.txt --encoding latin1 --cp437", nullptr,
         "folivex: --cp437 and --encoding both name the text's encoding: give one\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(folder / "X.EXE");
        CommandOutput o = run_folivex(std::string("make -o X.EXE ") + c.arguments, folder.name());
        EXPECT_EQ(o.status, c.text ? 0 : 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        if (c.text) {
            EXPECT_EQ(run_folivex("extract --utf8 X.EXE", folder.name()).out, c.text) << c.arguments;
        }
    }
}

}  // namespace
}  // namespace folivex
