// What folivex writes, it writes as a careful editor does, whichever command
// writes it (make -o, extract -o, shot -o, html -o, play --trace, the
// viewer's T under play): through a symbolic link to its target, keeping a
// replaced file's mode and owner, in place for a file with a second name,
// directly into a device or FIFO, into an open stream where it stands. A
// file the user may not write is refused as a shell refuses it, and so is an
// output that is one of the command's inputs; nothing else in the folder
// changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <span>
#include <thread>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

namespace fs = std::filesystem;
using testing::CommandOutput;
using testing::run_folivex;
using testing::run_shell;
using testing::ScratchFolder;

const std::string text = "a text of two lines\nthe second\n";
const std::string text_crlf = "a text of two lines\r\nthe second\r\n";

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// --- The older table: every writer, the viewer's T included ---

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

// --- Every output of a command against every form its target can take ---

// What a folder holds, name by name: enough to see that nothing but the
// expected changed.
struct Entry {
    std::string kind;     // "file", "link", "fifo", "folder"
    std::string content;  // a file's bytes, a link's target
    mode_t mode = 0;
    uid_t owner = 0;
    nlink_t links = 0;
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.kind << " mode " << std::oct << e.mode << std::dec << " owner " << e.owner << " links " << e.links
        << " " << e.content.size() << " bytes";
}

Snapshot snapshot(const ScratchFolder& folder) {
    Snapshot all;
    for (const auto& item : fs::directory_iterator(folder.path)) {
        std::string name = item.path().filename().string();
        struct stat st = stat_of(item.path());
        Entry e{"other", "", st.st_mode & 07777, st.st_uid, st.st_nlink};
        if (S_ISREG(st.st_mode)) e = {"file", folder.read(name), e.mode, e.owner, e.links};
        if (S_ISLNK(st.st_mode)) e = {"link", fs::read_symlink(item.path()).string(), 0, e.owner, e.links};
        if (S_ISFIFO(st.st_mode)) e.kind = "fifo";
        if (S_ISDIR(st.st_mode)) e.kind = "folder";
        all[name] = e;
    }
    return all;
}

// A command with one output, the name of which is OUT in `arguments`.
struct Output {
    const char* name;
    const char* arguments;
    const char* input;  // what a refusal calls the input
};

void PrintTo(const Output& o, std::ostream* os) { *os << o.arguments; }

const Output outputs[] = {
    {"make", "make doc.txt -o OUT", "the text"},
    {"extract", "extract DOC.EXE -o OUT", "the executable"},
    {"shot", "shot doc.txt --format bin -o OUT", "the document"},
    {"html", "html DOC.EXE -o OUT", "the document"},
    {"play --trace", "play doc.txt --trace OUT", "the document"},
};

enum class Seen {
    own,          // the command's own standard output, if any
    own_written,  // the command's own, then the written bytes
    elsewhere,    // nothing: the shell sends it elsewhere
};

// One form a target takes. The folder holds doc.txt and DOC.EXE, and what
// `prepare` adds; the command runs with OUT as `name`, inside `shell` ("CMD"
// is the command), as an unprivileged user where the test runs as root.
struct Target {
    const char* form;
    void (*prepare)(const ScratchFolder&);
    const char* name;
    const char* shell;
    int status;
    const char* error;  // OUT and INPUT stand for the output's name and the input's
    // What changes, given the written bytes and the command's own standard
    // output.
    void (*expect)(Snapshot&, const std::string& written, const std::string& out);
    // What comes on the standard output (nothing when the command fails).
    Seen seen = Seen::own;
};

void nothing(const ScratchFolder&) {}
void no_change(Snapshot&, const std::string&, const std::string&) {}

// The mode a new file gets.
mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file of the folder with the bytes, and its mode.
template <const char* name, mode_t mode>
void file_of(const ScratchFolder& f) {
    f.write_text(name, "old bytes");
    ::chmod(f.file(name).c_str(), mode);
}

// The file now holds what was written.
template <const char* name>
void written_to(Snapshot& s, const std::string& written, const std::string&) {
    s[name].content = written;
}

// A new file of the user's that holds what was written.
template <const char* name>
void new_file(Snapshot& s, const std::string& written, const std::string&) {
    s[name] = {"file", written, new_file_mode(), s["doc.txt"].owner, 1};
}

constexpr char out_dat[] = "out.dat", real_dat[] = "real.dat", missing_dat[] = "missing.dat",
               new_dat[] = "new.dat", root_dat[] = "root.dat", lpt1_prn[] = "LPT1.PRN";
constexpr const char* denied = "folivex: cannot write OUT: Permission denied\n";

const Target targets[] = {
    {"a regular file", file_of<out_dat, 0640>, "out.dat", "CMD", 0, "", written_to<out_dat>},
    {"a name not there yet", nothing, "new.dat", "CMD", 0, "", new_file<new_dat>},
    {"a file with a second hard link",
     [](const ScratchFolder& f) {
         f.write_text("out.dat", std::string(200000, 'o'));  // longer than what is written
         fs::create_hard_link(f / "out.dat", f / "second.dat");
     },
     "out.dat", "CMD", 0, "",
     [](Snapshot& s, const std::string& w, const std::string&) {
         s["out.dat"].content = s["second.dat"].content = w;
     }},
    {"a symbolic link to a file",
     [](const ScratchFolder& f) {
         file_of<real_dat, 0600>(f);
         fs::create_symlink("real.dat", f / "link.dat");
     },
     "link.dat", "CMD", 0, "", written_to<real_dat>},
    {"a dangling symbolic link", [](const ScratchFolder& f) { fs::create_symlink("missing.dat", f / "link.dat"); },
     "link.dat", "CMD", 0, "", new_file<missing_dat>},
    {"a symbolic link to a folder",
     [](const ScratchFolder& f) {
         fs::create_directory(f / "sub");
         fs::create_symlink("sub", f / "link.dat");
     },
     "link.dat", "CMD", 2, "folivex: cannot write OUT: it is a folder\n", no_change},
    // What a FIFO carries is read as it comes.
    {"a FIFO", [](const ScratchFolder& f) { ::mkfifo(f.file("fifo").c_str(), 0666); }, "fifo", "CMD", 0, "",
     no_change},
    {"a device", nothing, "/dev/null", "CMD", 0, "", no_change},
    {"/dev/stdout into a pipe", nothing, "/dev/stdout", "CMD", 0, "", no_change, Seen::own_written},
    {"/dev/fd/1 into a pipe", nothing, "/dev/fd/1", "CMD", 0, "", no_change, Seen::own_written},
    {"/proc/self/fd/1 into a pipe", nothing, "/proc/self/fd/1", "CMD", 0, "", no_change, Seen::own_written},
    {"/dev/stdout appended to a file", [](const ScratchFolder& f) { f.write_text("log.txt", "KEEP\n"); },
     "/dev/stdout", "{ echo header; CMD; echo footer; } >> log.txt", 0, "",
     [](Snapshot& s, const std::string& w, const std::string& out) {
         s["log.txt"].content += "header\n" + out + w + "footer\n";
     },
     Seen::elsewhere},
    {"a read-only file", file_of<out_dat, 0444>, "out.dat", "CMD", 2, denied, no_change},
    {"the input through a symbolic link", [](const ScratchFolder& f) { fs::create_symlink("doc.txt", f / "in.lnk"); },
     "in.lnk", "CMD", 2, "folivex: OUT is INPUT itself: writing it would destroy it; give another name\n", no_change},
};

// root.dat stays root's; the folder is anyone's to write.
const Target another_owners[] = {
    {"another owner's file the user may not write", file_of<root_dat, 0644>, "root.dat", "CMD", 2, denied, no_change},
    // Written in place: it stays root's.
    {"another owner's file anyone may write", file_of<root_dat, 0666>, "root.dat", "CMD", 0, "",
     written_to<root_dat>},
};

// The input "the input through a symbolic link" leads to: the command's own.
void link_to_the_input(const ScratchFolder& f, const Output& o) {
    if (std::string(o.arguments).find("DOC.EXE") == std::string::npos) return;
    fs::remove(f / "in.lnk");
    fs::create_symlink("DOC.EXE", f / "in.lnk");
}

constexpr uid_t nobody = 65534;

// The prefix that runs folivex as an unprivileged user where the test runs
// as root; empty otherwise.
std::string as_user() {
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// Reads a FIFO to its end while a command writes it.
class FifoReader {
public:
    explicit FifoReader(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] {
            int fd = ::open(path_.c_str(), O_RDONLY);
            char buffer[4096];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) got_.append(buffer, n);
            if (fd >= 0) ::close(fd);
            done_ = true;
        });
    }
    // What came. A writer that never came is stood in for, so that the
    // reader ends.
    std::string finish() {
        while (!done_) {
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::yield();
        }
        thread_.join();
        return got_;
    }

private:
    std::string path_;
    std::string got_;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

class EveryTarget : public ::testing::TestWithParam<Output> {
protected:
    void SetUp() override {
        if (root && run_shell(as_user() + FOLIVEX_BINARY " --version >/dev/null").status != 0)
            GTEST_SKIP() << "setpriv cannot run folivex as an unprivileged user here";
        source.write_text("doc.txt", text);
        ASSERT_EQ(run_folivex("make doc.txt -o DOC.EXE", source.name()).status, 0);
        // What the command writes to a new file, and its own standard output.
        reference = run_folivex(replaced(GetParam().arguments, "OUT", "reference.dat"), source.name());
        ASSERT_EQ(reference.status, 0) << reference.err;
        written = source.read("reference.dat");
        ASSERT_FALSE(written.empty());
    }

    // Each target in a folder of its own; files named root.dat stay root's.
    void check(std::span<const Target> targets) {
        const Output& o = GetParam();
        for (const Target& t : targets) {
            SCOPED_TRACE(t.form);
            ScratchFolder f;
            f.write_text("doc.txt", text);
            f.write_text("DOC.EXE", source.read("DOC.EXE"));
            t.prepare(f);
            link_to_the_input(f, o);
            // The user's own folder and files, anyone may write the folder.
            ::chmod(f.name().c_str(), 0777);
            if (root)
                for (const auto& [name, entry] : snapshot(f))
                    if (name != "root.dat") ::lchown(f.file(name).c_str(), nobody, nobody);
            Snapshot before = snapshot(f);
            std::optional<FifoReader> fifo;
            if (std::string(t.name) == "fifo") fifo.emplace(f.file("fifo"));

            std::string command = as_user() + FOLIVEX_BINARY " " + replaced(o.arguments, "OUT", t.name);
            CommandOutput run = run_shell(replaced(t.shell, "CMD", command), f.name());
            EXPECT_EQ(run.status, t.status);
            EXPECT_EQ(run.err, replaced(replaced(t.error, "OUT", t.name), "INPUT", o.input));
            std::string out = t.status != 0 || t.seen == Seen::elsewhere ? ""
                              : t.seen == Seen::own_written               ? reference.out + written
                                                                          : reference.out;
            EXPECT_EQ(run.out, out);
            if (fifo) {
                EXPECT_EQ(fifo->finish(), written);
            }
            Snapshot expected = before;
            t.expect(expected, written, reference.out);
            EXPECT_EQ(snapshot(f), expected);
        }
    }

    const bool root = ::geteuid() == 0;
    ScratchFolder source;
    CommandOutput reference;
    std::string written;
};

TEST_P(EveryTarget, GetsWhatItShouldAndNothingElseChanges) { check(targets); }

TEST_P(EveryTarget, WritesAnotherOwnersFileOnlyAsAShellWould) {
    if (!root) GTEST_SKIP() << "another owner's file is made only where the test runs as root";
    check(another_owners);
}

INSTANTIATE_TEST_SUITE_P(Outputs, EveryTarget, ::testing::ValuesIn(outputs),
                         [](const auto& info) { return replaced(replaced(info.param.name, " --", "_"), " ", "_"); });

// What play's printers receive goes to LPT1.PRN, a file of the working
// folder's own: refused as an input and as a file the user may not write,
// like every output, and never written through a link, which a document's
// folder may bring along to send the printed bytes elsewhere.
TEST(Outputs, APrintersFileIsTheFoldersOwn) {
    const std::string play = as_user() + FOLIVEX_BINARY " play doc.txt --keys '\"T\" \"LPT1\" Enter'";
    ScratchFolder source;
    source.write_text("doc.txt", text);
    CommandOutput reference = run_shell(FOLIVEX_BINARY " play doc.txt --keys '\"T\" \"LPT1\" Enter'", source.name());
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string printed = source.read("LPT1.PRN");
    ASSERT_EQ(printed, text_crlf);
    struct Case {
        const char* form;
        void (*prepare)(const ScratchFolder&);
        int status;
        const char* error;
        const char* written_to;  // the file that gets the printed bytes, or ""
        bool on_the_standard_output;
    } cases[] = {
        {"a read-only file", [](const ScratchFolder& f) { file_of<lpt1_prn, 0444>(f); }, 2,
         "folivex: cannot write LPT1.PRN: Permission denied\n", "", false},
        {"a symbolic link to the document",
         [](const ScratchFolder& f) { fs::create_symlink("doc.txt", f / "LPT1.PRN"); }, 2, "folivex: LPT1.PRN is the document itself: writing it would destroy it; give another name\n", "", false},
        {"a symbolic link to a file",
         [](const ScratchFolder& f) {
             file_of<real_dat, 0600>(f);
             fs::create_symlink("real.dat", f / "LPT1.PRN");
         },
         2, "folivex: cannot write LPT1.PRN: it is a symbolic link\n", "", false},
        {"a symbolic link to /dev/stdout",
         [](const ScratchFolder& f) { fs::create_symlink("/dev/stdout", f / "LPT1.PRN"); }, 2,
         "folivex: cannot write LPT1.PRN: it is a symbolic link\n", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        ScratchFolder f;
        f.write_text("doc.txt", text);
        c.prepare(f);
        ::chmod(f.name().c_str(), 0777);
        if (::geteuid() == 0)
            for (const auto& [name, entry] : snapshot(f)) ::lchown(f.file(name).c_str(), nobody, nobody);
        Snapshot expected = snapshot(f);
        if (*c.written_to) expected[c.written_to].content = printed;
        CommandOutput o = run_shell(play, f.name());
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.error);
        EXPECT_EQ(o.out, reference.out + (c.on_the_standard_output ? printed : ""));
        EXPECT_EQ(snapshot(f), expected);
    }
}

// --- Any input, not only the document ---

TEST(Outputs, RefuseToWriteOverAnyOfTheirInputs) {
    ScratchFolder f;
    f.write_text("doc.txt", text);
    ASSERT_EQ(run_folivex("make doc.txt -o DOC.EXE", f.name()).status, 0);
    f.write_text("keys.txt", "PgDn");
    f.write_text("note.txt", "the owner");
    fs::create_symlink("doc.txt", f / "alias.txt");
    fs::create_hard_link(f / "doc.txt", f / "second.txt");
    const std::string refusal = " itself: writing it would destroy it; give another name\n";
    struct Case {
        const char* arguments;
        const char* error;  // with `refusal` after it
    } cases[] = {
        {"make doc.txt -o doc.txt", "doc.txt is the text"},
        {"make doc.txt -o alias.txt", "alias.txt is the text"},
        {"make doc.txt -o second.txt", "second.txt is the text"},
        {"make doc.txt --notice note.txt -o note.txt", "note.txt is the notice"},
        {"make - -o doc.txt < doc.txt", "doc.txt is the standard input"},
        {"extract DOC.EXE -o DOC.EXE", "DOC.EXE is the executable"},
        {"extract - -o DOC.EXE < DOC.EXE", "DOC.EXE is the standard input"},
        {"extract DOC.EXE >> DOC.EXE", "the standard output is the executable"},
        {"shot doc.txt --format png -o doc.txt", "doc.txt is the document"},
        {"shot doc.txt --keys-file keys.txt -o keys.txt --format bin", "keys.txt is the key file"},
        {"shot doc.txt --format gif -o second.txt", "second.txt is the document"},
        {"html doc.txt -o alias.txt", "alias.txt is the document"},
        {"play doc.txt --trace doc.txt", "doc.txt is the document"},
        {"play doc.txt --keys-file keys.txt --trace keys.txt", "keys.txt is the key file"},
    };
    auto before = snapshot(f);
    for (const auto& c : cases) {
        CommandOutput o = run_shell(FOLIVEX_BINARY " " + std::string(c.arguments), f.name());
        EXPECT_EQ(o.status, 2) << c.arguments;
        EXPECT_EQ(o.err, "folivex: " + std::string(c.error) + refusal) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
    EXPECT_EQ(snapshot(f), before);
}

// "-" is the standard output.
TEST(Outputs, GoToTheStandardOutputAsDash) {
    Folder f;
    CommandOutput made = f.run("make doc.txt -o -");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, f.exe);
    EXPECT_EQ(f.run("extract DOC.EXE -o -").out, text_crlf);
}

// A standard output that cannot take what a command writes fails the
// command, whichever command it is.
TEST(Outputs, AStandardOutputThatCannotBeWrittenFailsTheCommand) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Folder f;
    for (const char* arguments : {"--help", "--version", "help play", "play --help", "info DOC.EXE", "play DOC.EXE",
                                  "play DOC.EXE --attributes --state", "make doc.txt -o -", "extract DOC.EXE",
                                  "html DOC.EXE -o -"}) {
        CommandOutput o = f.run(std::string(arguments) + " > /dev/full");
        EXPECT_EQ(o.status, 2) << arguments;
        EXPECT_EQ(o.err, "folivex: cannot write the standard output: No space left on device\n") << arguments;
    }
    CommandOutput named = f.run("html DOC.EXE -o /dev/stdout > /dev/full");
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err, "folivex: cannot write /dev/stdout: No space left on device\n");
    // A closed standard output that nothing is written to is no failure.
    EXPECT_EQ(f.run("make doc.txt -o OUT.EXE >&-").status, 0);
    CommandOutput closed = f.run("info DOC.EXE >&-");
    EXPECT_EQ(closed.status, 2);
    EXPECT_EQ(closed.err, "folivex: cannot write the standard output: Bad file descriptor\n");
}

}  // namespace
}  // namespace folivex
