// folivex play --engine 8086, run as a user runs it: today's document
// executable, and hostile images of our own (tests/pc/cpu/programs). Each
// hostile call is refused and the program goes on, or the run stops with
// its line and exit status 3; no host file outside the working folder
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/run_folivex.hpp"
#include "hostile/hostile_run.hpp"
#include "pc/cpu/test_programs.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::CommandOutput;
using testing::lines_of;
using testing::trimmed;
using testing::run_folivex;
using testing::ScratchFolder;

// The program's bytes as NAME.EXE in the folder.
std::string place(const std::filesystem::path& folder, const char* program) {
    std::string name = std::string(program) + ".EXE";
    testing::write_file(folder / name, test_program(program));
    return name;
}
std::string place(const ScratchFolder& folder, const char* program) { return place(folder.path, program); }

// The executable's own viewer on the 8086 engine and the C++ viewer show the
// same: the same report (screen, attributes, cursor, runs, end, state), the
// same trace of service calls and the same files written, each engine
// starting from a folder of its own with the same files in it.
TEST(Play8086, TheExecutablesViewerShowsWhatTheCppViewerShows) {
    ScratchFolder made;
    ASSERT_EQ(run_folivex("make -o HINTS.EXE", made.name()).status, 0);
    std::string hints = made.read("HINTS.EXE");
    // The command on the notes' second line pauses for a key at the first
    // drawing: each script gives it one.
    struct Document {
        const char* name;
        const char* first_keys;
    } documents[] = {{"HINTS.EXE", ""}, {"notes.txt", "Space "}};
    const char* scripts[] = {
        "",
        "PgDn Down Down Right Left End Home",
        "\"s\" PgDn Up \"S\" PgDn",
        "\"F\" \"bells\" Enter \"C\" \"N\" \"120\" Enter",
        "Ctrl+S wait:40 Ins Del Space wait:5 Space Esc",
        // Long waits on the virtual clock: a run to the end and a long pause.
        "Alt+S wait:30000 \"U\" Space wait:100000 Space wait:50 Esc",
        "\"T\" \"OUT.TXT\" Enter \"T\" Esc \"T\" \"LPT1\" Enter Esc",
    };
    for (const auto& document : documents) {
        for (const char* keys : scripts) {
            SCOPED_TRACE(std::string(document.name) + ": " + keys);
            std::map<std::string, std::string> files[2];
            CommandOutput out[2];
            for (int engine = 0; engine < 2; ++engine) {
                ScratchFolder folder;
                folder.write_text("HINTS.EXE", hints);
                folder.write_text("notes.txt", "~4Ea note~#1 with a label\n~/X{dir}\nline three\n");
                out[engine] = run_folivex(std::string("play ") + (engine ? "--engine 8086 " : "") + document.name +
                                              " --attributes --state --trace run.trace --keys '" +
                                              document.first_keys + keys + "'",
                                          folder.name());
                files[engine] = folder.files();
            }
            ASSERT_EQ(out[0].status, 0) << out[0].err;
            EXPECT_EQ(out[1].status, 0) << out[1].err;
            EXPECT_EQ(out[1].out, out[0].out);
            // The trace is one of the files: the calls compare line by line.
            EXPECT_EQ(files[1], files[0]);
            // (In the notes every redraw runs the command again, whose pause
            // takes a key of the script.)
            if (std::string(keys).starts_with("\"T\"") && document.first_keys[0] == 0) {
                EXPECT_EQ(files[0]["OUT.TXT"].size(), 12622u);
                EXPECT_EQ(files[0]["LPT1.PRN"], files[0]["OUT.TXT"]);
            }
        }
    }
}

TEST(Play8086, StopsAHostileImageWithItsLine) {
    struct Case {
        const char* program;
        const char* line;
        char first_cell = ' ';  // what the screen's first cell shows then
    } cases[] = {
        {"writes_past_memory",
         "stopped: write to 100000h, outside the program's segment and video memory, at 1000:0105"},
        {"writes_interrupt_table",
         "stopped: write to 00084h, outside the program's segment and video memory, at 1000:0104"},
        {"loops_forever", "stopped: the work of 200000000 instructions without a keyboard call at 1000:0100"},
        {"jumps_into_bios", "stopped: execution outside the program's segment at F000:FFF0"},
        {"invalid_opcode", "stopped: invalid opcode at 1000:0101"},
        {"stack_runs_out", "stopped: the stack ran out of its segment at 1000:0103"},
        {"unserved_function", "stopped: INT 21h function 30h at 1000:0102"},
        {"halts", "stopped: HLT at 1000:0100"},
        {"divides_by_zero", "stopped: divide error at 1000:0102"},
        {"writes_to_port", "stopped: OUT to port 0020h at 1000:0102"},
        // Work without end: a bounded run on the clock, and a budget that
        // counts what each service call does.
        {"reads_clock_forever", "stopped: 65543 clock ticks without a keyboard call at 1000:0102"},
        {"prints_forever", "stopped: the work of 200000000 instructions without a keyboard call at 1000:0109"},
        {"writes_cells_forever", "stopped: the work of 200000000 instructions without a keyboard call at 1000:0109", 'x'},
        {"scrolls_forever", "stopped: the work of 200000000 instructions without a keyboard call at 1000:010A"},
        {"deletes_forever", "stopped: the work of 200000000 instructions without a keyboard call at 1000:0105"},
        // Code for later processors.
        {"asks_cpuid", "stopped: an instruction an 8086 does not have at 1000:0100"},
        {"reads_control_register", "stopped: an instruction an 8086 does not have at 1000:0100"},
        {"uses_32_bit_registers", "stopped: an instruction an 8086 does not have at 1000:0100"},
        {"uses_fs", "stopped: an instruction an 8086 does not have at 1000:0100"},
        {"pushes_immediate", "stopped: an instruction an 8086 does not have at 1000:0100"},
        {"uses_coprocessor", "stopped: an instruction an 8086 does not have at 1000:0100"},
        {"rewrites_its_code", "stopped: an instruction an 8086 does not have at 1000:010D"},
        {"shifts_by_immediate_after_store", "stopped: an instruction an 8086 does not have at 1000:010C", 'A'},
    };
    // Each in a throwaway folder with its canaries, under limits of its own.
    for (const auto& c : cases) {
        testing::HostileFolder folder;
        const std::filesystem::path& work = folder.work;
        std::string image = place(work, c.program);
        CommandOutput o =
            testing::run_shell(testing::outside_limits + FOLIVEX_BINARY " play --engine 8086 " + image, work.string());
        EXPECT_EQ(o.status, 3) << c.program << ": " << o.err;
        EXPECT_EQ(o.err, "") << c.program;
        auto l = lines_of(o.out);
        ASSERT_EQ(l.size(), 27u) << c.program;
        EXPECT_EQ(l[26], c.line);
        EXPECT_EQ(l[0][0], c.first_cell) << c.program;
        // Nothing written beside the image or above it.
        auto entries = [](const std::filesystem::path& folder) {
            auto all = std::filesystem::directory_iterator(folder);
            return std::distance(std::filesystem::begin(all), std::filesystem::end(all));
        };
        EXPECT_EQ(entries(work), 2) << c.program;
        EXPECT_EQ(testing::read_file(work / "CANARY.TXT"), "canary") << c.program;
        EXPECT_EQ(entries(folder.parent.path), 2) << c.program;  // its canary and the work folder
        EXPECT_EQ(folder.parent.read("CANARY.TXT"), "canary") << c.program;
    }
}

TEST(Play8086, RefusesHostileNamesAndTheProgramGoesOn) {
    namespace fs = std::filesystem;
    ScratchFolder outside;
    fs::create_directory(outside / "work");
    outside.write_text("VICTIM.TXT", "victim");
    const fs::path absolute = "/tmp/folivex_hostile_absolute";
    fs::remove(absolute);

    std::string work = (outside / "work").string();
    auto bytes = test_program("hostile_names");
    std::ofstream(outside / "work" / "HOSTILE.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CommandOutput o = run_folivex("play --engine 8086 HOSTILE.EXE", work);
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines_of(o.out);
    ASSERT_EQ(l.size(), 27u);
    // One r for each of the 15 calls: refused with "path not found".
    EXPECT_EQ(trimmed(l[0]), std::string(15, 'r'));
    EXPECT_EQ(l[26], "ended 0");

    EXPECT_EQ(outside.read("VICTIM.TXT"), "victim");
    EXPECT_FALSE(fs::exists(absolute));
    std::vector<std::string> inside, beside;
    for (const auto& e : fs::directory_iterator(work)) inside.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(outside.path)) beside.push_back(e.path().filename().string());
    std::sort(inside.begin(), inside.end());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"HOSTILE.EXE", "MINE.TXT"}));
    EXPECT_EQ(beside, (std::vector<std::string>{"VICTIM.TXT", "work"}));
}

TEST(Play8086, ReadsTheViewStateFromTheImagesFixedAddresses) {
    ScratchFolder folder;
    std::string image = place(folder, "sets_view_state");
    CommandOutput o = run_folivex("play --engine 8086 --state " + image, folder.name());
    ASSERT_EQ(o.status, 0) << o.err;
    auto l = lines_of(o.out);
    ASSERT_EQ(l.size(), 37u);
    std::vector<std::string> state(l.begin() + 27, l.end());
    EXPECT_EQ(state, (std::vector<std::string>{"top_line 1234", "column_offset -2", "draw_row 0",
                                               "text_attribute 78", "quit_requested 0", "pending_label 0",
                                               "scroll_request 0", "keys_locked 0", "output_suppressed 0",
                                               "direct_video 1"}));
}

TEST(Play8086, RefusesWhatItCannotLoadWithOneLine) {
    ScratchFolder folder;
    folder.write_text("BAD.EXE", std::string("MZ") + std::string(62, '\0'));  // no pages
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"play --engine 8086 BAD.EXE", "folivex: the MZ header's sizes do not agree with each other or the file\n"},
        {"play --engine 386", "folivex: --engine needs cpp or 8086\n"},
    };
    for (const auto& c : cases) {
        CommandOutput o = run_folivex(c.arguments, folder.name());
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
}

}  // namespace
}  // namespace folivex

namespace folivex {
namespace {

// T never writes over the document being read, on either engine, whatever
// name leads to it: the document executable (by the name DOS gives it, in
// any case, or through a link or a folder) and a text packaged on the fly,
// which is the reader's own. The bell rings and every file stays as it was.
TEST(PlayBothEngines, TNeverWritesOverTheDocumentBeingRead) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    folder.write_text("b.txt", "the reader's text\n");
    fs::create_directory(folder / "sub");
    ASSERT_EQ(run_folivex("make b.txt -o DOC.EXE", folder.name()).status, 0);
    ASSERT_EQ(run_folivex("make b.txt -o sub/DOC.EXE", folder.name()).status, 0);
    fs::create_symlink("DOC.EXE", folder / "LINK.EXE");
    const std::string document = folder.read("DOC.EXE");
    struct Case {
        const char* document;
        const char* name;
    } cases[] = {
        {"DOC.EXE", "DOC.EXE"}, {"DOC.EXE", "doc.exe"},         {"DOC.EXE", "LINK.EXE"},
        {"DOC.EXE", "./DOC.EXE"}, {"sub/DOC.EXE", "sub/DOC.EXE"}, {"b.txt", "b.txt"},
    };
    for (const char* engine : {"cpp", "8086"}) {
        for (const auto& c : cases) {
            std::string keys = std::string("'\"t\" \"") + c.name + "\" Enter'";
            CommandOutput o = run_folivex(std::string("play --engine ") + engine + ' ' + c.document + " --keys " + keys,
                                          folder.name());
            EXPECT_EQ(o.status, 0) << o.err;
            EXPECT_NE(o.out.find("\nbell 1\n"), std::string::npos) << engine << ' ' << c.name;
        }
    }
    // A picture taken of such a run writes its picture, and nothing else.
    for (const char* source : {"DOC.EXE", "b.txt"}) {
        CommandOutput o = run_folivex(std::string("shot ") + source + " -o s.png --keys '\"t\" \"" + source +
                                          "\" Enter'",
                                      folder.name());
        EXPECT_EQ(o.status, 0) << o.err;
        fs::remove(folder / "s.png");
    }
    EXPECT_TRUE(folder.read("DOC.EXE") == document) << "DOC.EXE was written";
    EXPECT_TRUE(folder.read("sub/DOC.EXE") == document) << "sub/DOC.EXE was written";
    EXPECT_EQ(folder.read("b.txt"), "the reader's text\n");
    EXPECT_EQ(folder.files().size(), 4u);  // b.txt, DOC.EXE, LINK.EXE, sub/DOC.EXE: nothing new
}

}  // namespace
}  // namespace folivex
