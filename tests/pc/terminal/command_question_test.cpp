// The question asked before a document's command runs: the command line as
// the interpreter gets it, every control character shown and none sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/host/host_programs.hpp"
#include "pc/terminal/command_question.hpp"
#include "pc/terminal/terminal_model.hpp"

namespace folivex {
namespace {

// A tail as a document gives it: count byte, "/C ", the line, CR.
std::vector<std::uint8_t> tail_of(std::string_view line) {
    std::vector<std::uint8_t> t{static_cast<std::uint8_t>(3 + line.size()), '/', 'C', ' '};
    t.insert(t.end(), line.begin(), line.end());
    t.push_back('\r');
    return t;
}

TEST(CommandQuestion, ShowsEveryControlCharacterMarkedInCaretForm) {
    struct Case {
        std::string_view line;  // the document's bytes
        std::string shown;      // "[" and "]" mark
    } cases[] = {
        {"echo hello", "echo hello"},
        {"a\rb\nc\td", "a[^M]b[^J]c[^I]d"},
        {"\x1b]0;title\x07", "[^[]]0;title[^G]"},
        {"\x1f\x7f", "[^_][^?]"},
        {"a^Mb", "a^Mb"},  // typed as text: no mark
        // Bytes above 7Fh reach the interpreter as their glyphs, and show
        // so: 9Bh is no 8-bit CSI, but a cent sign.
        {"caf\x82 \x9b", "caf\xC3\xA9 \xC2\xA2"},
        // A NUL, which no argument can hold, reaches it as a space.
        {std::string_view("a\0b", 3), "a b"},
    };
    for (const auto& c : cases) {
        auto tail = tail_of(c.line);
        EXPECT_EQ(visible_text(command_line_of(tail), "[", "]"), c.shown) << c.line;
    }
    EXPECT_EQ(visible_text(std::string_view("\0", 1), "", ""), "^@");
}

// Left without the capabilities it was made of, the question holds no
// control character but its row ends; the control characters of the
// command line show in reverse video, or underlined on a terminal without
// it.
TEST(CommandQuestion, AsksWithTheInterpreterAndTheLineAsText) {
    auto caps = testing::xterm_capabilities();
    std::vector<std::string> arguments = {"/bin/sh", "-c", "true\nrm -rf x\x1b[2J"};
    std::string question = command_question(arguments, caps);
    EXPECT_EQ(question,
              "The document asks to run a command with /bin/sh -c:" + caps.el + "\r\n" +
              "true" + caps.rev + "^J" + caps.sgr0 + "rm -rf x" + caps.rev + "^[" + caps.sgr0 + "[2J" + caps.el + "\r\n" +
              "Press y to run it, any other key not to: " + caps.el);

    caps.rev.clear();
    question = command_question(arguments, caps);
    EXPECT_NE(question.find(caps.smul + "^J" + caps.sgr0), std::string::npos) << question;
}

}  // namespace
}  // namespace folivex
