// folivex view in tmux panes: keys sent with send-keys, the pane captured
// with its colours and compared cell by cell with folivex play of the same
// keys. Each test runs its own tmux server and kills it at the end.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pc/cpu/test_programs.hpp"
#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Output {
    int status = -1;
    std::string out;
};

Output shell(const std::string& command) {
    Output o;
    FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return o;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) o.out.append(buffer.data(), n);
    int status = ::pclose(p);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

bool have_tmux() { return shell("tmux -V").status == 0; }

using folivex::testing::read_file;

std::vector<std::string> code_points(const std::string& utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// A cell as the terminal shows it.
struct Cell {
    std::string glyph = " ";
    int foreground = -1;  // -1 default, 0 to 255, or 0x1000000 | RGB
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

using Screen = std::vector<std::vector<Cell>>;

// capture-pane -e output: glyphs with SGR sequences between them, the
// rendition carried on from line to line.
Screen parse_capture(const std::string& text) {
    Screen screen(1);
    Cell pen;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n') {
            screen.emplace_back();
            ++i;
        } else if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t end = text.find_first_of("ABCDEFGHJKSTfmhlr", i + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') {
                std::vector<int> p;
                std::stringstream s(text.substr(i + 2, end - i - 2));
                for (std::string part; std::getline(s, part, ';');) p.push_back(part.empty() ? 0 : std::stoi(part));
                if (p.empty()) p.push_back(0);
                for (std::size_t k = 0; k < p.size(); ++k) {
                    int v = p[k];
                    if (v == 0) pen = Cell{};
                    else if (v == 1) pen.bold = true;
                    else if (v == 4) pen.underline = true;
                    else if (v == 7) pen.reverse = true;
                    else if (v == 22) pen.bold = false;
                    else if (v == 24) pen.underline = false;
                    else if (v == 27) pen.reverse = false;
                    else if (v >= 30 && v <= 37) pen.foreground = v - 30;
                    else if (v >= 90 && v <= 97) pen.foreground = v - 82;
                    else if (v >= 40 && v <= 47) pen.background = v - 40;
                    else if (v >= 100 && v <= 107) pen.background = v - 92;
                    else if (v == 39) pen.foreground = -1;
                    else if (v == 49) pen.background = -1;
                    else if ((v == 38 || v == 48) && k + 1 < p.size()) {
                        int& target = v == 38 ? pen.foreground : pen.background;
                        if (p[k + 1] == 5 && k + 2 < p.size()) {
                            target = p[k + 2];
                            k += 2;
                        } else if (p[k + 1] == 2 && k + 4 < p.size()) {
                            target = 0x1000000 | p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
                            k += 4;
                        }
                    }
                }
            }
            i = end + 1;
        } else {
            auto b = static_cast<unsigned char>(c);
            std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            Cell cell = pen;
            cell.glyph = text.substr(i, n);
            screen.back().push_back(cell);
            i += n;
        }
    }
    return screen;
}

// What folivex play gives for a key script: glyphs, attributes, cursor.
struct Played {
    std::vector<std::vector<std::string>> glyphs;
    std::vector<std::vector<int>> attributes;
    std::string cursor;
};

// A folder of play's own for what a script writes (T), removed at exit.
const fs::path& play_folder() {
    static const folivex::testing::ScratchFolder folder("view_play");
    return folder.path;
}

Played play(const std::string& script, const std::string& options = "") {
    Output o = shell("cd " + shell_quoted(play_folder().string()) + " && " +
                     shell_quoted(FOLIVEX_BINARY) + " play --attributes " + options + " --keys " +
                     shell_quoted(script.empty() ? " " : script));
    Played p;
    std::stringstream s(o.out);
    std::string line;
    for (int r = 0; r < 25 && std::getline(s, line); ++r) p.glyphs.push_back(code_points(line));
    for (int r = 0; r < 25 && std::getline(s, line); ++r) {
        std::vector<int> row;
        for (std::size_t c = 0; c + 1 < line.size(); c += 2) row.push_back(std::stoi(line.substr(c, 2), nullptr, 16));
        p.attributes.push_back(row);
    }
    std::getline(s, p.cursor);
    EXPECT_EQ(p.glyphs.size(), 25u) << o.out;
    return p;
}

enum class Colours { sixteen, direct, monochrome };

// How a PC cell shows: PC colours with red and blue swapped against the
// terminal's order, bright foregrounds as bright colours, the VGA palette in
// direct colour; on mode 7 bright as bold, foreground 1 as underline, 70h as
// reverse.
Cell expected_cell(const std::string& glyph, int attribute, Colours colours) {
    constexpr int terminal_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    constexpr int vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    Cell c;
    c.glyph = glyph;
    int fg = attribute & 15, bg = attribute >> 4 & 7;
    switch (colours) {
    case Colours::sixteen:
        c.foreground = terminal_order[fg & 7] + (fg & 8);
        c.background = terminal_order[bg];
        break;
    case Colours::direct:
        c.foreground = 0x1000000 | vga[fg];
        c.background = 0x1000000 | vga[bg];
        break;
    case Colours::monochrome:
        c.reverse = (attribute & 0x77) == 0x70;
        c.underline = !c.reverse && (attribute & 7) == 1;
        c.bold = (attribute & 8) != 0;
        if ((attribute & 0x77) == 0) c.glyph = " ";
        break;
    }
    return c;
}

// The first cells that differ, or nothing when the pane shows what play
// shows. A blank cell shows only its background.
std::string differences(const Screen& pane, const Played& played, Colours colours) {
    std::string out;
    int count = 0;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            if (r >= static_cast<int>(played.glyphs.size()) || c >= static_cast<int>(played.glyphs[r].size()))
                return "play gave no screen";
            Cell want = expected_cell(played.glyphs[r][c], played.attributes[r][c], colours);
            // tmux leaves out the cleared cells at the end of a row.
            Cell got = r < static_cast<int>(pane.size()) && c < static_cast<int>(pane[r].size()) ? pane[r][c] : Cell{};
            bool blank = want.glyph == " " && !want.underline && !want.reverse;
            bool same = got.glyph == want.glyph && got.background == want.background &&
                        got.underline == want.underline && got.reverse == want.reverse &&
                        (blank || (got.foreground == want.foreground && got.bold == want.bold));
            if (!same && count++ < 5) {
                char s[200];
                std::snprintf(s, sizeof s, "(%d,%d): pane '%s' fg %x bg %x b%d u%d r%d, play '%s' attribute %02X\n", r, c,
                              got.glyph.c_str(), got.foreground, got.background, got.bold, got.underline,
                              got.reverse, want.glyph.c_str(), played.attributes[r][c]);
                out += s;
            }
        }
    return out;
}

template <typename Predicate>
bool eventually(Predicate done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A tmux server of its own with one pane running `folivex view`, in a shell
// that notes the terminal modes before and after and the exit status.
class Pane {
public:
    // An interactive shell with job control, for commands sent to it.
    static constexpr const char* interactive = "interactive";

    Pane(int columns, int rows, const std::string& environment, bool in_background = false,
         const std::string& arguments = "") {
        static int count = 0;
        socket_ = "folivex-view-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
        std::ofstream(dir_ / "tmux.conf") << "set -g status off\n"
                                             "set -g default-terminal tmux-256color\n";
        std::string view = "env -u COLORTERM -u NO_COLOR " + environment + " " +
                           shell_quoted(FOLIVEX_BINARY) + " view" +
                           (arguments.empty() ? "" : " " + arguments);
        std::string script = "stty -a > before; " +
                             // (The waiting shell's note of a job that a signal
                             // ended is kept off the screen.)
                             (in_background ? "exec 3>&2; { " + view + " 2>&3 & echo $! > pid; wait $!; } 2>/dev/null"
                                            : view) +
                             "; echo $? > status; stty -a > after; touch done; exec sleep 600";
        if (environment == interactive) script = "PS1='$ ' exec bash --norc --noprofile -i";
        tmux("-f " + shell_quoted((dir_ / "tmux.conf").string()) + " new-session -d -x " +
             std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
             shell_quoted(dir_.name()) + " " + shell_quoted("sh -c " + shell_quoted(script)));
    }
    ~Pane() {
        // The server leaves its socket behind when killed.
        std::string socket = tmux("display -p '#{socket_path}'");
        tmux("kill-server");
        if (!socket.empty() && socket.back() == '\n') socket.pop_back();
        if (socket.find(socket_) != std::string::npos) fs::remove(socket);
    }

    // Each argument is one send-keys call: key names, or "-l text".
    void send(const std::vector<std::string>& calls) {
        for (const auto& c : calls) {
            std::string arguments = c.rfind("-l ", 0) == 0 ? "-l " + shell_quoted(c.substr(3)) : c;
            tmux("send-keys " + arguments);
        }
    }
    Screen capture() { return parse_capture(tmux("capture-pane -p -e -N")); }
    std::string cursor() { return tmux("display -p '#{cursor_x} #{cursor_y}'"); }
    void resize(int columns, int rows) {
        tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    bool finished() { return eventually([&] { return fs::exists(dir_ / "done"); }); }
    std::string file(const std::string& name) { return read_file(dir_ / name); }
    bool has(const std::string& name) const { return fs::exists(dir_ / name); }
    // Where the pane's shell runs.
    const fs::path& folder() const { return dir_.path; }

    // Waits until the pane shows what play shows; gives the differences
    // that remain when it does not.
    std::string shows(const Played& played, Colours colours) {
        std::string diff;
        eventually([&] { return (diff = differences(capture(), played, colours)).empty(); });
        return diff;
    }

private:
    std::string tmux(const std::string& arguments) {
        return shell("env -u TMUX tmux -L " + socket_ + " " + arguments).out;
    }

    std::string socket_;
    folivex::testing::ScratchFolder dir_{"view"};
};

struct Case {
    const char* name;
    std::vector<std::string> send;  // send-keys calls
    std::string script;             // the same keys for play
    bool settled_before_esc = true; // the screen can be compared before Esc
    std::string environment = "";
    Colours colours = Colours::sixteen;
};

TEST(ViewInTmux, ShowsWhatPlayShowsForTheSameKeys) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const Case cases[] = {
        {"PgDn", {"NPage"}, "PgDn"},
        {"PgDn Down", {"NPage", "Down"}, "PgDn Down"},
        {"F1", {"F1"}, "F1"},
        {"Right", {"Right", "Right"}, "Right Right"},
        {"PgDn Home End Up PgUp Left", {"NPage", "Home", "End", "Up", "PPage", "Left"},
         "PgDn Home End Up PgUp Left"},
        // Auto-scroll started and stopped by the next key at once: the keys
        // go in one call so that none waits on a step of the scroll.
        {"Alt+S Ctrl+S", {"M-s C-s"}, "Alt+S Ctrl+S", false},
        {"F with a text", {"F", "-l bells", "Enter"}, "\"F\" \"bells\" Enter"},
        {"N with a number", {"N", "-l 120", "Enter"}, "\"N\" \"120\" Enter"},
        {"T with a file name", {"T", "-l dom.log", "Enter"}, "\"T\" \"dom.log\" Enter"},
        {"mode 7 with NO_COLOR", {"NPage"}, "PgDn", true, "NO_COLOR=1", Colours::monochrome},
        {"direct colour", {"NPage"}, "PgDn", true, "COLORTERM=truecolor", Colours::direct},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string mode = c.colours == Colours::monochrome ? "--mode 7" : "";
        Pane pane(80, 25, c.environment);
        ASSERT_EQ(pane.shows(play("", mode), c.colours), "");
        if (c.settled_before_esc) {
            pane.send(c.send);
            EXPECT_EQ(pane.shows(play(c.script, mode), c.colours), "");
            pane.send({"Escape"});
        } else {
            std::vector<std::string> with_esc = c.send;
            with_esc.back() += " Escape";
            pane.send(with_esc);
        }
        ASSERT_TRUE(pane.finished());
        EXPECT_EQ(pane.shows(play(c.script + " Esc", mode), c.colours), "");
        EXPECT_EQ(pane.cursor(), "0 24\n");  // a fresh line below the document
        EXPECT_EQ(pane.file("status"), "0\n");
        EXPECT_EQ(pane.file("after"), pane.file("before"));
    }
}

// The executable's own viewer, run by the 8086 engine, in a pane: it shows
// what play shows on either engine, and leaves the terminal as it found it.
TEST(ViewInTmux, TheEightyEightySixEngineShowsWhatPlayShows) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane(80, 25, "", false, "--engine 8086");
    ASSERT_EQ(pane.shows(play("", "--engine 8086"), Colours::sixteen), "");
    pane.send({"NPage", "Down", "s", "NPage"});
    EXPECT_EQ(pane.shows(play("PgDn Down \"s\" PgDn"), Colours::sixteen), "");
    pane.send({"Escape"});
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.shows(play("PgDn Down \"s\" PgDn Esc", "--engine 8086"), Colours::sixteen), "");
    EXPECT_EQ(pane.cursor(), "0 24\n");
    EXPECT_EQ(pane.file("status"), "0\n");
    EXPECT_EQ(pane.file("after"), pane.file("before"));
}

std::string row_of(const Screen& s, std::size_t row) {
    std::string text;
    if (row < s.size())
        for (const Cell& c : s[row]) text += c.glyph;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A program that the 8086 engine stops gives its line and exit status 3.
TEST(ViewInTmux, TheEightyEightySixEngineStopsAProgramItCannotServe) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    folivex::testing::ScratchFolder folder;
    auto bytes = folivex::test_program("unserved_function");
    std::string image = folder.write("STOPS.EXE", {bytes.begin(), bytes.end()});
    Pane pane(80, 25, "", false, "--engine 8086 " + shell_quoted(image));
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), "3\n");
    bool noted = false;
    for (std::size_t row = 0; row < 25; ++row)
        noted |= row_of(pane.capture(), row) == "folivex: stopped: INT 21h function 30h at 1000:0102";
    EXPECT_TRUE(noted);
    EXPECT_EQ(pane.file("after"), pane.file("before"));
}

// A pane that is only too small says so, and the document starts once the
// pane is large enough.
TEST(ViewInTmux, AsksForALargerPaneAndStartsWhenItIs) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane(80, 24, "");
    EXPECT_TRUE(eventually([&] {
        return row_of(pane.capture(), 0) ==
               "folivex needs 80 x 25; this terminal is 80 x 24: make it larger, or press Esc";
    }));
    pane.resize(60, 30);
    EXPECT_TRUE(eventually([&] {  // (wrapped at the pane's 60 columns)
        return row_of(pane.capture(), 0).starts_with("folivex needs 80 x 25; this terminal is 60 x 30: make it");
    }));
    pane.resize(80, 25);
    EXPECT_EQ(pane.shows(play(""), Colours::sixteen), "");
    pane.send({"NPage"});
    EXPECT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
    pane.send({"Escape"});
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), "0\n");
    auto modes = [](const std::string& stty) { return stty.substr(stty.find('\n') + 1); };
    EXPECT_EQ(modes(pane.file("after")), modes(pane.file("before")));
}

// Esc in a pane that is too small gives the viewer's refusal, the reader's
// choice (status 0); a terminal of no usable type is told why, status 1,
// and nothing else is written to it.
TEST(ViewInTmux, RefusesWhenTheReaderGivesUpOrTheTerminalCannotBeUsed) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    {
        Pane pane(40, 20, "");
        EXPECT_TRUE(eventually([&] { return row_of(pane.capture(), 0).starts_with("folivex needs 80 x 25"); }));
        pane.send({"Escape"});
        ASSERT_TRUE(pane.finished());
        EXPECT_EQ(row_of(pane.capture(), 2), "Wrong video mode, cannot display text");
        EXPECT_EQ(pane.file("status"), "0\n");
        EXPECT_EQ(pane.file("after"), pane.file("before"));
    }
    struct Case {
        const char* environment;
        const char* reason;
    } cases[] = {
        {"TERM=dumb", "folivex: the terminal type dumb cannot place the cursor"},
        {"TERM=no-such-terminal", "folivex: the terminal type no-such-terminal is not in the terminfo database"},
        {"-u TERM", "folivex: TERM is not set, so the terminal's type is not known"},
    };
    for (const auto& c : cases) {
        Pane pane(80, 25, c.environment);
        ASSERT_TRUE(pane.finished()) << c.environment;
        Screen s = pane.capture();
        EXPECT_EQ(row_of(s, 0), c.reason) << c.environment;
        EXPECT_EQ(row_of(s, 1), "") << c.environment;
        EXPECT_EQ(pane.file("status"), "1\n");
    }
}

// A text piped in is the document, as with less: the keys come from the
// terminal.
TEST(ViewInTmux, ShowsATextPipedIn) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane(80, 25, Pane::interactive);
    pane.send({"-l printf 'a piped line\\n' | env -u COLORTERM -u NO_COLOR " + std::string(FOLIVEX_BINARY) +
                   " view; touch done",
               "Enter"});
    EXPECT_TRUE(eventually([&] { return row_of(pane.capture(), 1) == "a piped line"; }));
    EXPECT_TRUE(eventually([&] { return row_of(pane.capture(), 0).find("standard input") != std::string::npos; }));
    pane.send({"Escape"});
    EXPECT_TRUE(pane.finished());
}

// SIGTSTP from outside, or Ctrl+Z typed, and fg, as a shell's job control
// gives them: the terminal is the shell's while the viewer is stopped, and
// the viewer's again, drawn whole, once it goes on.
TEST(ViewInTmux, StopsAndGoesOnUnderJobControl) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "Ctrl+Z" : "SIGTSTP");
        Pane pane(80, 25, Pane::interactive);
        auto run = [&](const std::string& command) { pane.send({"-l " + command, "Enter"}); };
        run("stty -a > before; env -u COLORTERM -u NO_COLOR sh -c 'echo $$ > pid; exec " +
            std::string(FOLIVEX_BINARY) + " view'");
        ASSERT_EQ(pane.shows(play(""), Colours::sixteen), "");
        pane.send({"NPage"});
        ASSERT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
        if (typed) pane.send({"C-z"});
        else ASSERT_EQ(::kill(std::stoi(pane.file("pid")), SIGTSTP), 0);
        auto shows_anywhere = [&](const std::string& text) {
            Screen s = pane.capture();
            for (std::size_t r = 0; r < s.size(); ++r)
                if (row_of(s, r).find(text) != std::string::npos) return true;
            return false;
        };
        EXPECT_TRUE(eventually([&] { return shows_anywhere("Stopped"); }));
        run("stty -a > during");
        EXPECT_TRUE(eventually([&] { return !pane.file("during").empty(); }));
        EXPECT_EQ(pane.file("during"), pane.file("before"));
        run("fg");
        EXPECT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
        pane.send({"Down"});
        EXPECT_EQ(pane.shows(play("PgDn Down"), Colours::sixteen), "");
        pane.send({"Escape"});
        EXPECT_TRUE(eventually([&] {  // the shell's prompt again
            Screen s = pane.capture();
            for (std::size_t r = 0; r < s.size(); ++r)
                if (row_of(s, r).starts_with("$")) return true;
            return false;
        }));
        run("stty -a > after; touch done");
        ASSERT_TRUE(pane.finished());
        EXPECT_EQ(pane.file("after"), pane.file("before"));
    }
}

// After Esc the shell goes on at a fresh line below the document, and the
// notes about the text, which the screen would have hidden, come there first.
TEST(ViewInTmux, LeavesTheShellAFreshLineWithTheNotesBelowTheDocument) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane(80, 30, Pane::interactive);
    pane.send({"-l clear; printf 'one\\n\\342\\202\\254 two\\n' > u.txt; env -u COLORTERM -u NO_COLOR " +
                   std::string(FOLIVEX_BINARY) + " view --replace u.txt",
               "Enter"});
    EXPECT_TRUE(eventually([&] { return row_of(pane.capture(), 2) == "E two"; }));
    pane.send({"Escape"});
    EXPECT_TRUE(eventually([&] { return row_of(pane.capture(), 25) == "$"; })) << row_of(pane.capture(), 25);
    Screen s = pane.capture();
    EXPECT_EQ(row_of(s, 1), "one");  // the document stays above
    EXPECT_EQ(row_of(s, 23), "");
    EXPECT_EQ(row_of(s, 24), "folivex: u.txt: 1 character that code page 437 lacks was replaced by the nearest");
    EXPECT_EQ(pane.cursor(), "2 25\n");
}

// SIGTERM and SIGHUP end the reading as Esc does, and then the program by
// the signal. The view runs in the background of its shell here, reading
// its keys from /dev/tty.
TEST(ViewInTmux, LeavesTheScreenAsEscDoesOnSigtermAndSighup) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        Pane pane(80, 25, "", true);
        ASSERT_EQ(pane.shows(play(""), Colours::sixteen), "");
        pane.send({"NPage"});
        ASSERT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
        pid_t pid = std::stoi(pane.file("pid"));
        ASSERT_EQ(::kill(pid, signal_number), 0);
        ASSERT_TRUE(pane.finished());
        EXPECT_EQ(pane.shows(play("PgDn Esc"), Colours::sixteen), "");
        EXPECT_EQ(pane.cursor(), "0 24\n");  // a fresh line below the document
        // The program ends by the signal, as a shell expects: 128 + its number.
        EXPECT_EQ(pane.file("status"), std::to_string(128 + signal_number) + "\n");
        EXPECT_EQ(pane.file("after"), pane.file("before"));
    }
}

// A program busy on the 8086 engine, which asks for no key: SIGTERM ends it
// all the same, and the terminal's modes are as they were.
TEST(ViewInTmux, EndsABusyProgramOnSigtermWithTheTerminalRestored) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    folivex::testing::ScratchFolder images("busy");
    auto bytes = folivex::test_program("busy_on_screen");
    std::string image = images.write_text("BUSY.EXE", std::string(bytes.begin(), bytes.end()));
    Pane pane(80, 25, "", true, "--engine 8086 " + shell_quoted(image));
    ASSERT_TRUE(eventually([&] { return row_of(pane.capture(), 0).starts_with("B"); }));
    ASSERT_EQ(::kill(std::stoi(pane.file("pid")), SIGTERM), 0);
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), std::to_string(128 + SIGTERM) + "\n");
    EXPECT_EQ(pane.file("after"), pane.file("before"));
}

TEST(ViewInTmux, RepaintsAResizedPaneWhole) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane(80, 25, "");
    ASSERT_EQ(pane.shows(play(""), Colours::sixteen), "");
    pane.send({"NPage"});
    ASSERT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
    // Too small: the notice the start-up gives, and the document again once
    // the pane is large enough.
    pane.resize(70, 20);
    EXPECT_TRUE(eventually([&] {  // (wrapped at the pane's 70 columns)
        return row_of(pane.capture(), 0).starts_with("folivex needs 80 x 25; this terminal is 70 x 20: make it");
    })) << row_of(pane.capture(), 0);
    pane.resize(100, 30);
    EXPECT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
    Screen s = pane.capture();
    ASSERT_GE(s.size(), 30u) << pane.file("status");
    for (int r = 0; r < 30; ++r)
        for (int c = r < 25 ? 80 : 0; c < 100 && c < static_cast<int>(s[r].size()); ++c)
            ASSERT_TRUE(s[r][c].glyph == " " && s[r][c].background == -1) << r << ',' << c;
    pane.resize(80, 25);
    EXPECT_EQ(pane.shows(play("PgDn"), Colours::sixteen), "");
    pane.send({"Down"});
    EXPECT_EQ(pane.shows(play("PgDn Down"), Colours::sixteen), "");
    pane.send({"Escape"});
    ASSERT_TRUE(pane.finished());
    // tmux resizes the pane's terminal a little after the window: the modes
    // are compared without the first line, which holds the size.
    auto modes = [](const std::string& stty) { return stty.substr(stty.find('\n') + 1); };
    EXPECT_EQ(modes(pane.file("after")), modes(pane.file("before")));
}

// A text of 60 lines whose line 31 runs a command when it comes into view:
// it prints hello and leaves a file "ran" where it runs.
struct CommandDocument {
    folivex::testing::ScratchFolder folder{"view_run"};
    fs::path path = folder / "run.txt";
    CommandDocument() {
        std::ofstream out(path);
        for (int i = 1; i <= 60; ++i)
            out << (i == 31 ? std::string("~/X{echo hello; touch ran}") : "line " + std::to_string(i)) << "\n";
    }
};

std::string row_text(const Screen& s, int row) {
    std::string text;
    if (row < static_cast<int>(s.size()))
        for (const Cell& c : s[row]) text += c.glyph;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Waits until the pane's row shows the text; gives the pane as it is then.
Screen when_row_shows(Pane& pane, int row, const std::string& text) {
    Screen s;
    EXPECT_TRUE(eventually([&] { return row_text(s = pane.capture(), row) == text; })) << text;
    return s;
}

const std::string question = "Press y to run it, any other key not to:";

// With COMSPEC set to a shell, the reader is asked first: n runs nothing, y
// runs it. Its output shows on the cleared screen below the question with
// the message after it, a key brings the document back, and the terminal's
// modes are the shell's again at the end.
TEST(ViewInTmux, RunsADocumentsCommandWhenTheReaderSaysY) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    CommandDocument doc;
    std::string document = shell_quoted(doc.path.string());
    Pane pane(80, 25, "COMSPEC=/bin/sh", false, document);
    ASSERT_EQ(pane.shows(play("", document), Colours::sixteen), "");
    pane.send({"NPage"});
    Screen s = when_row_shows(pane, 2, question);
    EXPECT_EQ(row_text(s, 0), "The document asks to run a command with /bin/sh -c:");
    EXPECT_EQ(row_text(s, 1), "echo hello; touch ran");
    pane.send({"n"});
    when_row_shows(pane, 4, "Press any key to continue.......");
    EXPECT_FALSE(pane.has("ran"));

    pane.send({"-l x"});
    ASSERT_EQ(pane.shows(play("PgDn \"x\"", document), Colours::sixteen), "");
    pane.send({"NPage"});
    when_row_shows(pane, 2, question);
    pane.send({"y"});
    s = when_row_shows(pane, 5, "Press any key to continue.......");
    EXPECT_EQ(row_text(s, 2), question + " y");
    EXPECT_EQ(row_text(s, 3), "hello");
    EXPECT_TRUE(pane.has("ran"));
    pane.send({"-l x"});
    EXPECT_EQ(pane.shows(play("PgDn \"x\" PgDn \"x\"", document), Colours::sixteen), "");
    pane.send({"Escape"});
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), "0\n");
    EXPECT_EQ(pane.file("after"), pane.file("before"));
}

// --run-commands: the document is trusted, and its command runs unasked.
TEST(ViewInTmux, RunsADocumentsCommandUnaskedWhenTrusted) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    CommandDocument doc;
    std::string document = shell_quoted(doc.path.string());
    Pane pane(80, 25, "COMSPEC=/bin/sh", false, "--run-commands " + document);
    ASSERT_EQ(pane.shows(play("", document), Colours::sixteen), "");
    pane.send({"NPage"});
    Screen s = when_row_shows(pane, 2, "Press any key to continue.......");
    EXPECT_EQ(row_text(s, 0), "hello");
    EXPECT_TRUE(pane.has("ran"));
    pane.send({"-l x"});
    EXPECT_EQ(pane.shows(play("PgDn \"x\"", document), Colours::sixteen), "");
    pane.send({"Escape"});
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), "0\n");
}

// An image of its own on the 8086 engine that runs two commands parted by a
// line feed: the question shows the line feed as ^J in reverse video, and
// any key but y refuses the command, which the image hears as "access
// denied" and gives as its return code.
TEST(ViewInTmux, ShowsAnImagesCommandLineWithItsControlCharacters) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    folivex::testing::ScratchFolder images{"view_image"};
    auto bytes = folivex::test_program("runs_its_command");
    std::ofstream(images / "RUNS.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Pane pane(80, 25, "COMSPEC=/bin/sh", false, "--engine 8086 " + shell_quoted((images / "RUNS.EXE").string()));
    Screen s = when_row_shows(pane, 2, question);
    ASSERT_EQ(row_text(s, 1), "touch A^Jtouch B");
    for (int c = 0; c < 16; ++c) EXPECT_EQ(s[1][c].reverse, c == 7 || c == 8) << c;
    pane.send({"Enter"});
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), "5\n");
    EXPECT_FALSE(pane.has("A"));
    EXPECT_FALSE(pane.has("B"));
    EXPECT_EQ(pane.file("after"), pane.file("before"));
}

// SIGTERM while the question waits ends the reading: nothing runs, the
// screen is drawn whole once more (the cleared screen, without the
// question) and the terminal is left as it was found.
TEST(ViewInTmux, EndsOnSigtermAtTheQuestion) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    CommandDocument doc;
    std::string document = shell_quoted(doc.path.string());
    Pane pane(80, 25, "COMSPEC=/bin/sh", true, document);
    ASSERT_EQ(pane.shows(play("", document), Colours::sixteen), "");
    pane.send({"NPage"});
    when_row_shows(pane, 2, question);
    ASSERT_EQ(::kill(std::stoi(pane.file("pid")), SIGTERM), 0);
    ASSERT_TRUE(pane.finished());
    EXPECT_EQ(pane.file("status"), std::to_string(128 + SIGTERM) + "\n");
    EXPECT_EQ(pane.file("after"), pane.file("before"));
    EXPECT_FALSE(pane.has("ran"));
    EXPECT_TRUE(eventually([&] {
        Screen s = pane.capture();
        return row_text(s, 0).empty() && row_text(s, 1).empty() && row_text(s, 2).empty();
    }));
}

// Without COMSPEC nothing runs and nothing is asked: the cleared screen
// shows only the message.
TEST(ViewInTmux, RunsNothingWithoutComspec) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    CommandDocument doc;
    std::string document = shell_quoted(doc.path.string());
    Pane pane(80, 25, "-u COMSPEC", false, document);
    ASSERT_EQ(pane.shows(play("", document), Colours::sixteen), "");
    pane.send({"NPage"});
    Screen s = when_row_shows(pane, 1, "Press any key to continue.......");
    EXPECT_EQ(row_text(s, 0), "");
    pane.send({"Escape"});
    EXPECT_EQ(pane.shows(play("PgDn Esc", document), Colours::sixteen), "");
    pane.send({"Escape"});
    ASSERT_TRUE(pane.finished());
    EXPECT_FALSE(pane.has("ran"));
    EXPECT_EQ(pane.file("after"), pane.file("before"));
}

}  // namespace
