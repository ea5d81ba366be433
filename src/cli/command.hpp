// The folivex command's subcommands. Each one lives in a file of its own
// and defines itself on its part of the command line (CLI11): it adds its
// options and arguments, and gives what runs it once the line is read.
// main.cpp lists them all in one table.
#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace folivex::cli {

// Runs a subcommand whose command line has been read; gives the exit status.
using Run = std::function<int()>;

Run define_view(CLI::App&);
Run define_make(CLI::App&);
Run define_extract(CLI::App&);
Run define_info(CLI::App&);
Run define_play(CLI::App&);
Run define_shot(CLI::App&);
Run define_html(CLI::App&);
Run define_check(CLI::App&);

// Exit status 2 with a one-line message on stderr: "folivex: <message>".
int fail(const std::string& message);

// A note on stderr that does not stop the command: "folivex: <message>".
void note(const std::string& message);

// While a NotesHeld lives, notes wait, and go to stderr when it ends (or at
// release): view holds them while the viewer has the terminal, which would
// paint over them.
class NotesHeld {
public:
    NotesHeld();
    ~NotesHeld() { release(); }
    NotesHeld(const NotesHeld&) = delete;
    NotesHeld& operator=(const NotesHeld&) = delete;
    void release();
};

}  // namespace folivex::cli
