#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "document/carried_document.hpp"
#include "run/power_switch.hpp"
#include "run/headless_run.hpp"
#include "pc/terminal/terminal_pc.hpp"
#include "pc/terminal/terminal_session.hpp"
#include "pc/cpu/test_programs.hpp"
#include "pc/terminal/terminal_model.hpp"
#include "scratch_folder.hpp"
#include "run/terminal_run.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::TerminalModel;
using testing::xterm_capabilities;

// Pipes for the keys and the signals, a file for what the terminal is sent.
struct FakeTerminal {
    int keys[2] = {-1, -1};
    int signals[2] = {-1, -1};
    testing::ScratchFolder folder{"terminal_pc"};
    std::string screen_file = folder.file("screen");
    int screen = -1;

    FakeTerminal() {
        EXPECT_EQ(::pipe(keys), 0);
        EXPECT_EQ(::pipe(signals), 0);
        screen = ::open(screen_file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    }
    ~FakeTerminal() {
        for (int fd : {keys[0], keys[1], signals[0], signals[1], screen})
            if (fd >= 0) ::close(fd);
    }
    TerminalConnection connection() const { return {keys[0], screen, signals[0]}; }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(keys[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void hang_up() {
        ::close(keys[1]);
        keys[1] = -1;
    }
    void signal(char byte) { ASSERT_EQ(::write(signals[1], &byte, 1), 1); }
    std::string sent() const { return testing::read_file(screen_file); }
};

struct TerminalRun {
    std::unique_ptr<TerminalPc> pc;
    bool stopped = false;
};

TerminalRun run_on(FakeTerminal& t, std::uint8_t mode = 3,
                   TerminalColours colours = TerminalColours::sixteen) {
    TerminalRun run;
    run.pc = std::make_unique<TerminalPc>(t.connection(), mode, xterm_capabilities(colours),
                                          TerminalSize{25, 80});
    Viewer viewer(*run.pc, carried_package());
    run.stopped = run_viewer(viewer) != PowerEnd::program_ended;
    run.pc->finish();
    return run;
}

HeadlessRun play(const std::string& script, std::uint8_t mode = 3) {
    auto keys = parse_key_script(script);
    EXPECT_TRUE(keys) << keys.error;
    return run_headless(carried_package(), *keys.value, mode);
}

// The terminal back end and the virtual PC fed the same keys hold the same
// screen, and the terminal was sent exactly that screen.
TEST(TerminalPc, ShowsWhatPlayShowsForTheSameKeys) {
    std::string down_20, down_20_script;
    for (int i = 0; i < 20; ++i) {
        down_20 += "\x1b[B";
        down_20_script += "Down ";
    }
    struct Case {
        std::string bytes;
        std::string script;
        bool ends;  // with Esc; otherwise the terminal hangs up after the keys
    } cases[] = {
        {"\x1b[6~\x1b[B", "PgDn Down", false},
        {"\x1b[6~\x1b[B\x1b", "PgDn Down Esc", true},  // the Esc is settled by its delay
        {"\x1b[6~\x1b[6~\x1b[5~\x1bOB", "PgDn PgDn PgUp Down", false},
        {down_20 + "\x1b", down_20_script + "Esc", true},  // more than the BIOS buffer holds
        {"\x1b[C\x1b[C\x1b[D\x1bOP", "Right Right Left F1", false},
        {"\x1bs\x13\x1b", "Alt+S Ctrl+S Esc", true},
        {"sS\x1b[6~", "\"sS\" PgDn", false},
    };
    for (const auto& c : cases) {
        FakeTerminal t;
        t.type(c.bytes);
        if (!c.ends) t.hang_up();
        TerminalRun run = run_on(t);
        HeadlessRun expected = play(c.script);
        EXPECT_EQ(run.stopped, !c.ends) << c.script;
        EXPECT_EQ(run.pc->video_memory(), expected.pc->video_memory()) << c.script;
        EXPECT_EQ(run.pc->cursor(), expected.pc->cursor()) << c.script;

        TerminalModel model(25, 80);
        model.feed(t.sent());
        EXPECT_EQ(model.not_understood(), 0);
        for (int r = 0; r < 25; ++r)
            for (int col = 0; col < 80; ++col)
                testing::expect_shows(model.at(r, col), run.pc->character_at(r, col),
                                      run.pc->attribute_at(r, col), TerminalColours::sixteen,
                                      false, c.script + " at " + std::to_string(r) + "," +
                                                 std::to_string(col));
        EXPECT_EQ(model.cursor_row(), run.pc->cursor().row);
        EXPECT_EQ(model.cursor_column(), run.pc->cursor().column);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(TerminalPc, StopsTheMachineOnAStopSignalOrAHangUp) {
    {
        FakeTerminal t;
        t.type("\x1b[6~");
        t.signal(stop_signal_byte);
        EXPECT_TRUE(run_on(t).stopped);
    }
    {
        FakeTerminal t;
        t.hang_up();
        TerminalRun run = run_on(t);
        EXPECT_TRUE(run.stopped);
        // The first screen was drawn and sent before the key read found the
        // terminal gone.
        TerminalModel model(25, 80);
        model.feed(t.sent());
        EXPECT_NE(model.glyph_row(24).find("Row=0001,Col=001"), std::string::npos);
    }
}

// A write of the document that fails rings the terminal's bell: a name
// that cannot be created, a device that takes no bytes, a printer that
// cannot be reached (no print spooler on the search path).
TEST(TerminalPc, RingsTheBellWhenTheDocumentCannotBeWritten) {
    testing::ScratchFolder folder;
    const char* path = std::getenv("PATH");
    std::string saved = path ? path : "";
    ::setenv("PATH", folder.name().c_str(), 1);
    for (const char* name : {"nofolder/x", "/dev/full", "LPT1", "/proc/x"}) {
        SCOPED_TRACE(name);
        FakeTerminal t;
        TerminalPc pc(t.connection(), 3, xterm_capabilities(TerminalColours::sixteen), TerminalSize{25, 80});
        pc.machine().files.set_folder(folder.name());
        t.type(std::string("T") + name + "\r\x1b[6~");
        t.hang_up();
        Viewer viewer(pc, carried_package());
        EXPECT_THROW(start_viewer(viewer), MachineStopped);
        pc.finish();
        EXPECT_EQ(pc.machine().video.bells(), 1);
        std::string sent = t.sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1);
    }
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(folder.files().empty());
}

TEST(TerminalPc, ARefusedModePrintsTheRefusalAsItIs) {
    FakeTerminal t;
    TerminalRun run = run_on(t, refused_video_mode);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(t.sent(), "\aWrong video mode, cannot display text\r\n");
    EXPECT_EQ(run.pc->return_code(), 0);
}

TEST(TerminalPc, ChoosesTheVideoModeFromTheTerminal) {
    struct Case {
        bool usable;
        int rows, columns;
        TerminalColours colours;
        std::uint8_t mode;
    } cases[] = {
        {true, 25, 80, TerminalColours::sixteen, 3},
        {true, 50, 200, TerminalColours::direct, 3},
        {true, 25, 80, TerminalColours::eight, 3},
        {true, 25, 80, TerminalColours::none, 7},
        {true, 24, 80, TerminalColours::sixteen, refused_video_mode},
        {true, 25, 79, TerminalColours::none, refused_video_mode},
        {true, 20, 40, TerminalColours::sixteen, refused_video_mode},
        {false, 25, 80, TerminalColours::sixteen, refused_video_mode},
    };
    for (auto c : cases)
        EXPECT_EQ(terminal_video_mode(c.usable, c.rows, c.columns, c.colours), c.mode)
            << c.rows << 'x' << c.columns;
}

// The 8086 engine writes video memory with plain stores, which no service
// call reports: the terminal shows them all the same, as it compares video
// memory with what it has sent whenever the program waits.
TEST(TerminalPc, ShowsWhatTheCpuStoresIntoVideoMemory) {
    FakeTerminal t;
    t.type("x");
    TerminalPc pc(t.connection(), 3, xterm_capabilities(), {25, 80});
    TerminalRunEnd end = run_in_terminal(pc, ExecutableImage{test_program_bytes("direct_then_key")});
    pc.finish();
    EXPECT_EQ(end.kind, TerminalRunEnd::Kind::ended) << end.message;
    EXPECT_EQ(pc.return_code(), 0);
    TerminalModel model(25, 80);
    model.feed(t.sent());
    EXPECT_EQ(model.not_understood(), 0);
    testing::expect_shows(model.at(0, 0), 'H', 0x4E, TerminalColours::sixteen, false, "0,0");
    testing::expect_shows(model.at(0, 1), 'I', 0x4E, TerminalColours::sixteen, false, "0,1");
    testing::expect_shows(model.at(0, 2), ' ', 0x07, TerminalColours::sixteen, false, "0,2");
}

// A clock of the test's own, so that the run does not depend on the time
// of day: ten in the morning, and each look moves it on by 5 ms.
struct SteppingTime : HostTime {
    Microseconds now = 0;
    Microseconds monotonic() override { return now += 5'000; }
    Microseconds since_local_midnight() override { return 10 * 3'600'000'000ull; }
};

// A tick read that repeats the last one, with nothing done between, waits
// for the count to change rather than giving the same count again.
TEST(TerminalPc, ARepeatedTickReadWaitsForTheNextTick) {
    FakeTerminal t;
    SteppingTime time;
    TerminalPc pc(t.connection(), 3, xterm_capabilities(), {25, 80}, time);
    std::uint32_t first = pc.tick_count();
    std::uint32_t second = pc.tick_count();
    std::uint32_t third = pc.tick_count();
    EXPECT_EQ(first, 655'434u);  // 36,000 seconds of 1,193,182 / 65,536 ticks a second
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 1);
}

}  // namespace
}  // namespace folivex

namespace folivex {
namespace {

// A program that works on without a keyboard or clock call is looked at
// from the engine's own loop: a signal switches the machine off, and Esc
// or Ctrl+C, left unread a second after its last keyboard call, stops it;
// any other key waits in the buffer, and the budget ends the run. One that
// only waits on the clock runs on as on a PC, until the reader stops it.
TEST(TerminalPc, ABusyProgramEndsBySignalOrTheReadersKey) {
    struct Case {
        const char* what;
        const char* program;
        char signal;  // 0: none
        const char* typed;
        TerminalRunEnd::Kind end;
        const char* message;
    } cases[] = {
        {"SIGTERM", "loops_forever", stop_signal_byte, "", TerminalRunEnd::Kind::switched_off, ""},
        {"Ctrl+C", "loops_forever", 0, "\x03", TerminalRunEnd::Kind::stopped,
         "by the reader, a second or more after the program last asked for a key"},
        {"Esc", "loops_forever", 0, "\x1b", TerminalRunEnd::Kind::stopped,
         "by the reader, a second or more after the program last asked for a key"},
        {"another key", "loops_forever", 0, "x", TerminalRunEnd::Kind::stopped,
         "the work of 200000000 instructions without a keyboard call at 1000:0100"},
        {"Ctrl+C, on the clock", "reads_clock_forever", 0, "\x03", TerminalRunEnd::Kind::stopped,
         "by the reader, a second or more after the program last asked for a key"},
    };
    for (const auto& c : cases) {
        FakeTerminal t;
        SteppingTime time;
        if (c.signal) t.signal(c.signal);
        t.type(c.typed);
        TerminalPc pc(t.connection(), 3, xterm_capabilities(), {25, 80}, time);
        TerminalRunEnd end = run_in_terminal(pc, ExecutableImage{test_program_bytes(c.program)});
        EXPECT_EQ(end.kind, c.end) << c.what;
        EXPECT_EQ(end.message, c.message) << c.what;
    }
}

}  // namespace
}  // namespace folivex
