#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/carried_document.hpp"
#include "play.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::doc;
using testing::repeated;

namespace fs = std::filesystem;

using testing::ScratchFolder;

std::size_t entries(const ScratchFolder& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()));
}

// The keys in the folder, on both engines unless the names are the host's
// own (a folder, a device), which only the C++ engine takes.
testing::Screen play_in(const ScratchFolder& folder, const DocumentPackage& package,
                        const std::string& keys, bool both_engines = true) {
    return testing::play(package, keys, testing::in_folder(folder.name(), both_engines));
}

std::string text_of(const DocumentPackage& p) { return std::string(p.text.begin(), p.text.end()); }

TEST(WriteDocument, WritesTheTextByteForByte) {
    ScratchFolder folder;
    const DocumentPackage& sheet = carried_package();
    auto s = play_in(folder, sheet, "PgDn \"T\" \"hints.txt\" Enter");
    EXPECT_EQ(folder.read("hints.txt"), text_of(sheet));
    EXPECT_EQ(folder.read("hints.txt").size(), 12622u);
    EXPECT_EQ(entries(folder), 1u);  // no temporary file left behind
    // The view is back where it stood, and the field keeps the name.
    EXPECT_EQ(s.state().top_line, 23);
    EXPECT_EQ(s.status().substr(63), "Row=0024,Col=001");
    EXPECT_EQ(s.run.pc->bells(), 0);
    play_in(folder, sheet, "\"T\" \"hints.txt\" Enter \"T\" \"x\" Enter");
    EXPECT_EQ(folder.read("xints.txt"), text_of(sheet));  // overwrite mode over the kept name
}

TEST(WriteDocument, SendsTheTextToAPrinterUnchanged) {
    ScratchFolder folder;
    auto package = doc("~1Ecolour ~#1 label ~/q ignored\n");
    for (const char* name : {"LPT1", "lpt1", "PRN"}) {
        auto s = play_in(folder, package, std::string("\"T\" \"") + name + "\" Enter");
        EXPECT_EQ(std::string(s.run.pc->printer_output(1).begin(), s.run.pc->printer_output(1).end()),
                  text_of(package)) << name;
        EXPECT_TRUE(s.run.pc->printer_output(2).empty());
    }
    auto two = play_in(folder, package, "\"T\" \"LPT2\" Enter");
    EXPECT_EQ(two.run.pc->printer_output(2).size(), package.text.size());
    EXPECT_EQ(entries(folder), 0u);
}

TEST(WriteDocument, ShowsItsPromptOnTheClearedTextArea) {
    ScratchFolder folder;
    auto s = play_in(folder, doc("~2Edocument text\n", "Title"), "\"T\"");
    EXPECT_EQ(s.row(0), std::string(37, ' ') + "Title");
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), "  If you want to write to a file enter the file name.");
    EXPECT_EQ(s.row(3), "  If you want to print the file enter LPT1 or LPT2");
    EXPECT_EQ(s.row(4), "");
    EXPECT_EQ(s.cells(5).substr(0, 9), "  ENTER: ");
    EXPECT_EQ(s.attributes(2).substr(0, 4), "2E2E");
    EXPECT_EQ(s.attributes(5).substr(0, 18), repeated("2E", 9));
    EXPECT_EQ(s.attributes(5).substr(18, 128), repeated("71", 64));  // the field, columns 9 to 72
    EXPECT_EQ(s.attribute(5, 73), 0x2E);
    EXPECT_EQ(s.cursor(), (CursorPosition{5, 9}));
    EXPECT_EQ(s.status().substr(63), "Row=0001,Col=001");  // the old status row stays
}

TEST(WriteDocument, WritesNothingOnEscOrAnEmptyName) {
    ScratchFolder folder;
    auto package = doc("text\n");
    auto esc = play_in(folder, package, "\"T\" \"name\" Esc \"T\"");
    EXPECT_EQ(esc.cells(5).substr(9, 4), "    ");  // the field opens empty again
    auto empty = play_in(folder, package, "\"T\" Enter");
    EXPECT_EQ(empty.row(1), "text");
    EXPECT_EQ(entries(folder), 0u);
    EXPECT_EQ(empty.run.pc->bells(), 0);
}

TEST(WriteDocument, AWriteThatFailsRingsTheBellAndKeepsTheOldFile) {
    ScratchFolder folder;
    auto package = doc("new\n");
    // A folder that is not there: the temporary file cannot be made.
    auto missing = play_in(folder, package, "\"T\" \"nofolder/x\" Enter", false);
    EXPECT_EQ(entries(folder), 0u);
    EXPECT_EQ(missing.run.pc->bells(), 1);
    // A read-only file is neither deleted nor renamed over; the temporary
    // file goes again.
    folder.write_text("ro.txt", "old contents");
    fs::permissions(folder / "ro.txt", fs::perms::owner_read);
    auto read_only = play_in(folder, package, "\"T\" \"ro.txt\" Enter");
    EXPECT_EQ(read_only.run.pc->bells(), 1);
    EXPECT_EQ(folder.read("ro.txt"), "old contents");
    EXPECT_EQ(entries(folder), 1u);
}

TEST(WriteDocument, WritesThroughATemporaryFileNamedAfterTheTarget) {
    ScratchFolder folder;
    auto package = doc("new\n");
    // The temporary name replaces the extension; a dot in a folder's name is
    // no extension.
    fs::create_directory(folder / "sub.d");
    play_in(folder, package, "\"T\" \"sub.d/notes.txt\" Enter", false);
    EXPECT_EQ(folder.read("sub.d/notes.txt"), "new\r\n");
    EXPECT_FALSE(fs::exists(folder / "sub.d/notes.$$$"));
    play_in(folder, package, "\"T\" \"sub.d/readme\" Enter", false);
    EXPECT_EQ(folder.read("sub.d/readme"), "new\r\n");
    // A name that is its own temporary name is written directly.
    folder.write_text("x.$$$", "old");
    auto own = play_in(folder, package, "\"T\" \"x.$$$\" Enter");
    EXPECT_EQ(folder.read("x.$$$"), "new\r\n");
    EXPECT_EQ(own.run.pc->bells(), 0);
}

// The temporary file is always one that was not there: a file that already
// has its name is someone's, and is neither emptied, deleted nor renamed.
// With no free temporary name the bell rings and every file stays.
TEST(WriteDocument, LeavesAFileOfTheTemporaryNameAlone) {
    ScratchFolder folder;
    folder.write_text("OUT.$$$", "precious");
    folder.write_text("OUT.TXT", "old");
    auto s = play_in(folder, doc("new\n"), "\"T\" \"OUT.TXT\" Enter");
    EXPECT_EQ(folder.read("OUT.$$$"), "precious");
    EXPECT_EQ(folder.read("OUT.TXT"), "old");
    EXPECT_EQ(entries(folder), 2u);
    EXPECT_EQ(s.run.pc->bells(), 1);
}

// The running program's own file is never written over: a name that DOS
// takes for the program's path (behind the environment) is refused with the
// bell before any file is touched, however it is spelt.
TEST(WriteDocument, RefusesTheRunningProgramsOwnFile) {
    ScratchFolder folder;
    folder.write_text("DOCUMENT.EXE", "MZ the program");
    for (const char* name : {"DOCUMENT.EXE", "document.exe", "C:DOCUMENT.EXE", "C:\\DOCUMENT.EXE",
                             "c:/Document.Exe", "\\sub\\..\\DOCUMENT.EXE", "DOCUMENTS.EXE"}) {
        auto s = play_in(folder, doc("text\n"), std::string("\"T\" \"") + name + "\" Enter");
        EXPECT_EQ(s.run.pc->bells(), 1) << name;
        for (const auto& line : s.run.pc->machine().trace.lines())
            EXPECT_EQ(line.find("_file"), std::string::npos) << name << ": " << line;
    }
    EXPECT_EQ(folder.read("DOCUMENT.EXE"), "MZ the program");
    EXPECT_EQ(entries(folder), 1u);
    // Another name is written as ever.
    play_in(folder, doc("text\n"), "\"T\" \"DOCUMENT.TXT\" Enter");
    EXPECT_EQ(folder.read("DOCUMENT.TXT"), "text\r\n");
}

TEST(WriteDocument, ReplacesAnExistingFile) {
    ScratchFolder folder;
    folder.write_text("old.txt", std::string(50000, 'o'));
    auto package = doc("new\n");
    play_in(folder, package, "\"T\" \"old.txt\" Enter");
    EXPECT_EQ(folder.read("old.txt"), "new\r\n");
    EXPECT_EQ(entries(folder), 1u);
}

TEST(WriteDocument, RingsTheBellWhenADeviceTakesTooLittle) {
    ScratchFolder folder;
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto s = play_in(folder, carried_package(), "\"T\" \"/dev/full\" Enter", false);
    EXPECT_EQ(s.run.pc->bells(), 1);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));  // written directly, never replaced
    EXPECT_EQ(s.row(1), play_in(folder, carried_package(), "", false).row(1));
}

TEST(WriteDocument, AFullDiskLeavesTheOldFileAndRingsTheBell) {
    ScratchFolder folder;
    folder.write_text("keep.txt", "old contents");
    // A child with room for only 4 KB per file stands in for a full disk.
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto s = play_in(folder, carried_package(), "\"T\" \"keep.txt\" Enter");
        _exit(s.run.pc->bells() == 1 && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the bell did not ring, or the engines differ";
    EXPECT_EQ(folder.read("keep.txt"), "old contents");
    EXPECT_EQ(entries(folder), 1u);
}

}  // namespace
}  // namespace folivex
