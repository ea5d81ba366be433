// What folivex writes, it writes as a careful editor does, whichever command
// writes it (make -o, extract -o, the viewer's T under play): through a
// symbolic link to its target, keeping a replaced file's mode, in place for
// a file with a second name, directly into a device or FIFO. An output that
// is the input is refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

namespace fs = std::filesystem;
using testing::CommandOutput;
using testing::run_folivex;
using testing::ScratchFolder;

const std::string text = "a text of two lines\nthe second\n";
const std::string text_crlf = "a text of two lines\r\nthe second\r\n";

// One way of writing NAME in the folder, and the bytes it writes there.
struct Writer {
    const char* name;
    std::string (*command)(const std::string& output);
    std::string written;
};

std::string make_to(const std::string& output) { return "make doc.txt -o " + output; }
std::string extract_to(const std::string& output) { return "extract DOC.EXE -o " + output; }
std::string t_to(const std::string& output) { return "play DOC.EXE --keys '\"T\" \"" + output + "\" Enter'"; }

struct Folder {
    ScratchFolder folder;
    std::string exe;
    Folder() {
        folder.write_text("doc.txt", text);
        EXPECT_EQ(run_folivex("make doc.txt -o DOC.EXE", folder.name()).status, 0);
        exe = folder.read("DOC.EXE");
    }
    CommandOutput run(const std::string& arguments) { return run_folivex(arguments, folder.name()); }
    fs::path operator/(const std::string& name) const { return folder / name; }
};

std::vector<Writer> writers(const std::string& exe) {
    return {{"make", make_to, exe}, {"extract", extract_to, text_crlf}, {"T", t_to, text_crlf}};
}

struct stat stat_of(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

TEST(Outputs, KeepTheModeOfAReplacedFile) {
    for (auto& w : writers(Folder().exe)) {
        SCOPED_TRACE(w.name);
        Folder f;
        f.folder.write_text("OUT.TXT", "old");
        ::chmod((f / "OUT.TXT").c_str(), 0750);
        ASSERT_EQ(f.run(w.command("OUT.TXT")).status, 0);
        EXPECT_EQ(f.folder.read("OUT.TXT"), w.written);
        EXPECT_EQ(stat_of(f / "OUT.TXT").st_mode & 07777, 0750u);
        EXPECT_EQ(f.folder.files().size(), 3u);  // doc.txt, DOC.EXE, OUT.TXT: nothing left behind
    }
}

TEST(Outputs, WriteThroughASymbolicLinkToItsTarget) {
    for (auto& w : writers(Folder().exe)) {
        SCOPED_TRACE(w.name);
        Folder f;
        ScratchFolder elsewhere;
        elsewhere.write_text("TARGET.TXT", "old");
        ::chmod((elsewhere / "TARGET.TXT").c_str(), 0640);
        fs::create_symlink(elsewhere / "TARGET.TXT", f / "LINK.TXT");
        ASSERT_EQ(f.run(w.command("LINK.TXT")).status, 0);
        EXPECT_TRUE(fs::is_symlink(f / "LINK.TXT"));
        EXPECT_EQ(elsewhere.read("TARGET.TXT"), w.written);
        EXPECT_EQ(stat_of(elsewhere / "TARGET.TXT").st_mode & 07777, 0640u);
        EXPECT_EQ(elsewhere.files().size(), 1u);
    }
}

TEST(Outputs, WriteAFileWithASecondNameInPlace) {
    for (auto& w : writers(Folder().exe)) {
        SCOPED_TRACE(w.name);
        Folder f;
        // Longer than what is written: the file ends where the new text ends.
        f.folder.write_text("OUT.TXT", std::string(20000, 'o'));
        fs::create_hard_link(f / "OUT.TXT", f / "SECOND.TXT");
        ino_t inode = stat_of(f / "OUT.TXT").st_ino;
        ASSERT_EQ(f.run(w.command("OUT.TXT")).status, 0);
        EXPECT_EQ(stat_of(f / "OUT.TXT").st_ino, inode);
        EXPECT_EQ(f.folder.read("SECOND.TXT"), w.written);
    }
}

TEST(Outputs, WriteIntoADeviceAndAFifoDirectly) {
    for (auto& w : writers(Folder().exe)) {
        SCOPED_TRACE(w.name);
        Folder f;
        // A copy of /dev/null, where the system lets a test make one.
        if (::mknod((f / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
            ASSERT_EQ(f.run(w.command("null")).status, 0);
            EXPECT_TRUE(S_ISCHR(stat_of(f / "null").st_mode));
        }
        ASSERT_EQ(::mkfifo((f / "fifo").c_str(), 0600), 0);
        int reader = ::open((f / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ASSERT_EQ(f.run(w.command("fifo")).status, 0);
        std::string got(w.written.size() + 1, '\0');
        got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), got.size()))));
        ::close(reader);
        EXPECT_EQ(got, w.written);
        EXPECT_TRUE(S_ISFIFO(stat_of(f / "fifo").st_mode));
    }
}

TEST(Outputs, RefuseToWriteOverTheirInput) {
    Folder f;
    fs::create_symlink("doc.txt", f / "alias.txt");
    struct Case {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"make doc.txt -o doc.txt", "folivex: doc.txt is the text itself: writing it would destroy the text; give another name\n"},
        {"make doc.txt -o alias.txt", "folivex: alias.txt is the text itself: writing it would destroy the text; give another name\n"},
        {"extract DOC.EXE -o DOC.EXE", "folivex: DOC.EXE is the executable itself: writing it would destroy it; give another name\n"},
    };
    for (const auto& c : cases) {
        CommandOutput o = f.run(c.arguments);
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, c.error) << c.arguments;
    }
    EXPECT_EQ(f.folder.read("doc.txt"), text);
    EXPECT_EQ(f.folder.read("DOC.EXE"), f.exe);
}

// "-" is the standard output.
TEST(Outputs, GoToTheStandardOutputAsDash) {
    Folder f;
    CommandOutput made = f.run("make doc.txt -o -");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, f.exe);
    EXPECT_EQ(f.run("extract DOC.EXE -o -").out, text_crlf);
}

}  // namespace
}  // namespace folivex
