// The terminal back end's DOS services on the host: the printers through a
// fake `lp` on a search path of the test's own, the environment block, and
// the interpreter's arguments as a fake COMSPEC program records them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "viewer/core/platform.hpp"
#include "viewer/output/run_command.hpp"
#include "pc/headless/recorded_printers.hpp"
#include "pc/model/dos_files.hpp"
#include "pc/model/dos_names.hpp"
#include "pc/host/host_printers.hpp"
#include "pc/host/host_programs.hpp"
#include "pc/terminal/terminal_pc.hpp"
#include "pc/terminal/terminal_model.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own that can hold shell scripts.
struct TempFolder : testing::ScratchFolder {
    TempFolder() : ScratchFolder("host") {}

    // An executable shell script.
    fs::path script(const std::string& name, const std::string& body) const {
        fs::path p = path / name;
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
};

// A value of an environment variable for one scope.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A fake spooler that keeps its arguments and what it read, one job after
// the other, and ends with `status`.
void fake_lp(const TempFolder& bin, int status) {
    bin.script("lp", "printf '%s|' \"$@\" >> \"$(dirname \"$0\")/arguments\"\n"
                     "echo >> \"$(dirname \"$0\")/arguments\"\n"
                     "cat >> \"$(dirname \"$0\")/jobs\"\n"
                     "echo 'request id is fake-1'\n"
                     "exit " + std::to_string(status) + "\n");
}

// The DOS file functions over a folder, with the printers given.
struct Files {
    ServiceTrace trace;
    ServiceCalls calls{trace};
    DosFiles dos;
    Files(PrinterPort& printers, const std::string& folder) : dos(calls, printers) { dos.set_folder(folder); }
    std::optional<FileHandle> create(const std::string& name) { return dos.create_file(name).value; }
    std::optional<FileHandle> open(const std::string& name) { return dos.open_file(name).value; }
    std::optional<std::uint16_t> write(FileHandle h, std::span<const std::uint8_t> b) {
        return dos.write_file(h, b).value;
    }
    bool close(FileHandle h) { return bool(dos.close_file(h)); }
};

TEST(HostPrinters, SendEachPrinterItsBytesThroughLp) {
    TempFolder bin;
    fake_lp(bin, 0);
    HostPrinters printers(bin.path.string());
    Files files(printers, bin.path.string());

    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"LPT1", "first\r\n"}, {"lpt2:", all_bytes}, {"PRN", "third"}};
    for (const auto& c : cases) {
        auto handle = files.create(c.name);
        ASSERT_TRUE(handle) << c.name;
        auto b = bytes_of(c.bytes);
        EXPECT_EQ(files.write(*handle, b), b.size());
        EXPECT_TRUE(files.close(*handle)) << c.name;
    }
    // LPT1 and PRN: the default destination; LPT2: the destination LPT2.
    EXPECT_EQ(bin.read("arguments"), "|\n-d|LPT2|\n|\n");
    EXPECT_EQ(bin.read("jobs"), "first\r\n" + all_bytes + "third");
}

TEST(HostPrinters, ASpoolerThatFailsMakesTheCloseFail) {
    TempFolder bin;
    fake_lp(bin, 1);
    HostPrinters printers(bin.path.string());
    Files files(printers, bin.path.string());
    auto handle = files.create("LPT1");
    ASSERT_TRUE(handle);
    files.write(*handle, bytes_of("text"));
    EXPECT_FALSE(files.close(*handle));

    // A spooler that reads nothing and ends well: every byte was not taken.
    bin.script("lp", "exit 0\n");
    std::vector<std::uint8_t> big(1 << 20, 'x');
    EXPECT_FALSE(printers.print(1, big));
}

TEST(HostPrinters, WithoutLpThePrinterNamesFailAtCreateAndOpen) {
    TempFolder bin, folder;
    bin.script("not-lp", "exit 0\n");
    HostPrinters printers(bin.path.string());
    Files files(printers, folder.path.string());
    for (const char* name : {"LPT1", "LPT2", "PRN", "lpt1:"}) {
        EXPECT_FALSE(printers.reachable(printer_of(name))) << name;
        EXPECT_FALSE(files.create(name)) << name;
        EXPECT_FALSE(files.open(name)) << name;
    }
    // A file name is still written.
    auto handle = files.create("kept.txt");
    ASSERT_TRUE(handle);
    files.write(*handle, bytes_of("kept"));
    EXPECT_TRUE(files.close(*handle));
    EXPECT_EQ(folder.read("kept.txt"), "kept");

    // The virtual PC's printers are always there.
    RecordedPrinters recorded;
    Files always(recorded, folder.path.string());
    EXPECT_TRUE(always.create("LPT2"));
}

TEST(HostEnvironment, HoldsTheReadersComspecOnly) {
    EXPECT_EQ(host_environment(nullptr), "");
    EXPECT_EQ(host_environment(""), "");
    EXPECT_EQ(host_environment("/bin/sh"), std::string("COMSPEC=/bin/sh") + '\0');

    // The terminal back end's block, as the viewer looks it up.
    for (const char* comspec : {static_cast<const char*>(nullptr), "/usr/bin/dash"}) {
        ScopedEnv env("COMSPEC", comspec);
        TerminalPc pc({-1, -1, -1}, refused_video_mode);
        auto found = find_comspec(pc.environment_block());
        if (comspec) {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, comspec);
            std::string block(pc.environment_block().begin(), pc.environment_block().end());
            EXPECT_EQ(block, std::string("COMSPEC=/usr/bin/dash") + '\0' + '\0');
        } else {
            EXPECT_FALSE(found);
        }
    }
}

// A command tail as the viewer builds it: count, "/C ", the line, CR.
std::vector<std::uint8_t> tail_of(const std::string& line) {
    std::vector<std::uint8_t> t{static_cast<std::uint8_t>(3 + line.size()), '/', 'C', ' '};
    for (char c : line) t.push_back(static_cast<std::uint8_t>(c));
    t.push_back('\r');
    return t;
}

TEST(HostPrograms, TheCommandLineOfATail) {
    struct Case {
        std::vector<std::uint8_t> tail;
        std::string line;
    };
    const Case cases[] = {
        {tail_of("DIR"), "DIR"},
        {tail_of(""), ""},
        {tail_of("echo \x82t\x82 \x01"), "echo \xC3\xA9t\xC3\xA9 \x01"},
        {tail_of(std::string("a\0b", 3)), "a b"},
        // The count decides, not the CR; a tail without the switch is all line.
        {{5, '/', 'C', ' ', 'a', 'b', 'c', '\r'}, "ab"},
        {{3, 'v', 'e', 'r', '\r'}, "ver"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(command_line_of(c.tail), c.line);
}

TEST(HostPrograms, ShellsTakeDashC) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"/bin/sh", {"/bin/sh", "-c", "x"}},
        {"/usr/bin/bash", {"/usr/bin/bash", "-c", "x"}},
        {"dash", {"dash", "-c", "x"}},
        {"/bin/zsh", {"/bin/zsh", "-c", "x"}},
        {"/bin/busybox", {"/bin/busybox", "sh", "-c", "x"}},
        {"/opt/dos/command.com", {"/opt/dos/command.com", "/C", "x"}},
        {"/usr/bin/shell", {"/usr/bin/shell", "/C", "x"}},
        {"/bin/sh/cmd", {"/bin/sh/cmd", "/C", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(interpreter_arguments(c.program, "x"), c.arguments) << c.program;
}

TEST(HostPrograms, FindsAProgramOnTheSearchPath) {
    TempFolder a, b;
    fs::path tool = b.script("tool", "exit 0\n");
    std::ofstream(a.path / "tool") << "not executable";
    std::string path = a.path.string() + ":" + b.path.string();
    EXPECT_EQ(find_program("tool", path), tool.string());
    EXPECT_EQ(find_program("missing", path), std::nullopt);
    EXPECT_EQ(find_program("/some/where/tool", path), "/some/where/tool");
    EXPECT_EQ(find_program("", path), std::nullopt);
}

// The interpreter gets its switch and the command line as two arguments,
// from the terminal back end's execute; no shell stands between.
TEST(HostPrograms, TheInterpreterGetsItsSwitchAndTheCommandLine) {
    TempFolder bin;
    std::string record = "for a in \"$0\" \"$@\"; do printf '[%s]' \"$a\"; done > \"$(dirname \"$0\")/ran\"\n";
    fs::path command_com = bin.script("command.com", record);
    fs::path shell = bin.script("sh", record);

    struct Case {
        fs::path program;
        std::string line;
        std::string recorded;
    };
    const Case cases[] = {
        {command_com, "dir *.txt", "[" + command_com.string() + "][/C][dir *.txt]"},
        {shell, "echo \"$HOME\" ; x", "[" + shell.string() + "][-c][echo \"$HOME\" ; x]"},
        {shell, "caf\x82", "[" + shell.string() + "][-c][caf\xC3\xA9]"},
    };
    for (const auto& c : cases) {
        fs::remove(bin.path / "ran");
        TerminalPc pc({-1, -1, -1}, refused_video_mode);
        pc.set_commands_trusted(true);
        pc.execute(c.program.string(), tail_of(c.line));
        EXPECT_EQ(bin.read("ran"), c.recorded);
        ASSERT_EQ(pc.runs().size(), 1u);
    }

}

// A command runs only when the reader trusts the document's commands or
// answers y; a terminal that cannot ask (here none at all) refuses the rest
// with "access denied", whether the program is there or not; a trusted one
// that is not there is "file not found".
TEST(HostPrograms, ACommandRunsOnlyWhenTrustedWhereNoTerminalCanAsk) {
    TempFolder bin;
    fs::path present = bin.script("command.com", "touch \"$(dirname \"$0\")/ran\"\n");
    fs::path missing = bin.path / "missing";
    struct Case {
        const fs::path& program;
        bool trusted;
        std::uint16_t error;  // 0: it ran
    };
    const Case cases[] = {
        {present, true, 0},
        {present, false, dos_error::access_denied},
        {missing, true, dos_error::file_not_found},
        {missing, false, dos_error::access_denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.string() + (c.trusted ? " trusted" : " not trusted"));
        fs::remove(bin.path / "ran");
        TerminalPc pc({-1, -1, -1}, refused_video_mode);
        pc.set_commands_trusted(c.trusted);
        auto result = pc.machine().programs.execute(c.program.string(), tail_of("x"));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(bin.has("ran"), c.error == 0);
        EXPECT_EQ(pc.runs().size(), 1u);
    }
}

// While a program runs its output goes to the terminal; the viewer's message
// follows it as text where it ended, and nothing of the document is drawn
// over it until a key has been read. Then the screen is drawn again whole.
TEST(HostPrograms, TheProgramsOutputStaysUntilTheNextKey) {
    TempFolder folder;
    fs::path screen = folder.path / "screen";
    int out = ::open(screen.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND, 0600);
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    auto caps = testing::xterm_capabilities();
    fs::path program = folder.script("command.com", "printf 'OUT\r\n' >> \"$(dirname \"$0\")/screen\"\n");
    auto sent = [&] { return folder.read("screen"); };
    {
        TerminalPc pc({keys[0], out, -1}, 3, caps, {25, 80});
        pc.set_commands_trusted(true);
        pc.scroll_window_down(0, 0x1F, Window{0, 0, 24, 79});
        pc.set_cursor(0, 0);
        pc.execute(program.string(), tail_of("x"));
        std::string before_message = sent();
        // The program's output, then the normal rendition for what follows.
        ASSERT_TRUE(before_message.ends_with("OUT\r\n" + caps.sgr0)) << before_message;
        // The screen cleared in blue went out before the program's output.
        EXPECT_NE(before_message.find(";44m" + caps.clear), std::string::npos) << before_message;
        EXPECT_LT(before_message.find(caps.clear), before_message.find("OUT"));

        std::string message = "\r\nPress any key to continue.......$";
        pc.print_string(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
        ASSERT_EQ(::write(keys[1], "k", 1), 1);
        pc.read_key();
        std::string at_key = sent();
        EXPECT_EQ(at_key.substr(before_message.size()), "\r\nPress any key to continue.......");

        // The key read, the next keyboard call draws the screen whole.
        pc.key_waiting();
        std::string after = sent().substr(at_key.size());
        EXPECT_NE(after.find(caps.clear), std::string::npos) << after;
    }
    ::close(keys[0]);
    ::close(keys[1]);
    ::close(out);
}

}  // namespace
}  // namespace folivex
