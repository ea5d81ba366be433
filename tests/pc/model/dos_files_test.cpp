// DOS's file functions on the host: DOS's own rules for files, folders,
// read-only files and devices, the handles, and the two ways of taking
// names (the reader's host names, and DOS names of the working folder only).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "pc/headless/recorded_printers.hpp"
#include "pc/model/dos_files.hpp"
#include "pc/model/dos_names.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using namespace dos_error;

std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Files {
    ScratchFolder folder;
    ServiceTrace trace;
    ServiceCalls calls{trace};
    RecordedPrinters printers;
    DosFiles dos{calls, printers};

    explicit Files(FileNames names) {
        dos.set_folder(folder.name());
        dos.set_names(names);
    }
    // Writes the text through a new handle of the name; the error of the
    // first call that failed, or 0.
    std::uint16_t write(const std::string& name, std::string_view text, bool create = true) {
        auto h = create ? dos.create_file(name) : dos.open_file(name);
        if (!h) return h.error;
        if (auto w = dos.write_file(*h.value, bytes(text)); !w) return w.error;
        auto c = dos.close_file(*h.value);
        return c ? 0 : c.error;
    }
};

class BothNames : public ::testing::TestWithParam<FileNames> {};

TEST_P(BothNames, FollowDosRulesForFiles) {
    Files f(GetParam());
    f.folder.write_text("OLD.TXT", std::string(100, 'o'));
    EXPECT_EQ(f.write("OLD.TXT", "new"), 0);  // create empties the file in place
    EXPECT_EQ(f.folder.read("OLD.TXT"), "new");
    EXPECT_EQ(f.write("OLD.TXT", "N", false), 0);  // open shortens nothing
    EXPECT_EQ(f.folder.read("OLD.TXT"), "New");
    EXPECT_EQ(f.write("MISSING.TXT", "x", false), file_not_found);

    // A write of no bytes cuts the file where it stands.
    auto h = f.dos.open_file("OLD.TXT");
    ASSERT_TRUE(h);
    f.dos.write_file(*h.value, bytes("N"));
    EXPECT_EQ(f.dos.write_file(*h.value, {}).value, 0);
    EXPECT_TRUE(f.dos.close_file(*h.value));
    EXPECT_EQ(f.folder.read("OLD.TXT"), "N");

    // A file without write permission, and a folder, are refused.
    f.folder.write_text("LOCKED.TXT", "locked");
    ::chmod((f.folder / "LOCKED.TXT").c_str(), 0444);
    fs::create_directory(f.folder / "DIR");
    for (const char* name : {"LOCKED.TXT", "DIR"}) {
        EXPECT_EQ(f.write(name, "x"), access_denied) << name;
        EXPECT_EQ(f.write(name, "x", false), access_denied) << name;
        EXPECT_EQ(f.dos.delete_file(name).error, access_denied) << name;
        EXPECT_EQ(f.dos.rename_file(name, "ELSE.TXT").error, name == std::string("DIR") ? access_denied : 0)
            << name;
    }
    EXPECT_EQ(f.folder.read("ELSE.TXT"), "locked");  // a read-only file may be renamed
    EXPECT_TRUE(fs::is_directory(f.folder / "DIR"));

    // Rename never replaces; delete removes.
    EXPECT_EQ(f.dos.rename_file("OLD.TXT", "ELSE.TXT").error, access_denied);
    EXPECT_EQ(f.dos.rename_file("NONE.TXT", "ANY.TXT").error, file_not_found);
    EXPECT_TRUE(f.dos.rename_file("OLD.TXT", "NEW.TXT"));
    EXPECT_TRUE(f.dos.delete_file("NEW.TXT"));
    EXPECT_EQ(f.dos.delete_file("NEW.TXT").error, file_not_found);
    EXPECT_EQ(f.folder.files().size(), 2u);  // ELSE.TXT and DIR, nothing left behind
}

TEST_P(BothNames, PrintersAreDevices) {
    Files f(GetParam());
    for (const char* name : {"LPT1", "prn", "lpt1:"}) EXPECT_EQ(f.write(name, name), 0) << name;
    EXPECT_EQ(f.write("LPT2", "two", false), 0);
    std::string one(f.printers.output(1).begin(), f.printers.output(1).end());
    EXPECT_EQ(one, "LPT1prnlpt1:");
    EXPECT_EQ(f.printers.output(2).size(), 3u);
    auto h = f.dos.create_file("LPT1");
    EXPECT_EQ(f.dos.device_info(*h.value).value, DosFiles::device_bit);
    EXPECT_EQ(f.dos.delete_file("LPT1").error, access_denied);
    EXPECT_EQ(f.dos.rename_file("LPT1", "X.TXT").error, access_denied);
    EXPECT_TRUE(f.folder.files().empty());
}

TEST_P(BothNames, HandlesAreDosHandles) {
    Files f(GetParam());
    // A file's information: drive C:, and bit 6 until it is written.
    auto h = f.dos.create_file("A.TXT");
    ASSERT_EQ(h.value, 5);
    EXPECT_EQ(f.dos.device_info(5).value, 0x0042);
    f.dos.write_file(5, bytes("a"));
    EXPECT_EQ(f.dos.device_info(5).value, 0x0002);
    // Fifteen handles, 5 to 19; a closed one is given again.
    for (FileHandle expected = 6; expected < 20; ++expected) EXPECT_EQ(f.dos.create_file("LPT1").value, expected);
    EXPECT_EQ(f.dos.create_file("LPT1").error, too_many_open_files);
    EXPECT_TRUE(f.dos.close_file(7));
    EXPECT_EQ(f.dos.create_file("LPT1").value, 7);
    EXPECT_EQ(f.dos.close_file(20).error, invalid_handle);
    EXPECT_EQ(f.dos.write_file(4, bytes("x")).error, invalid_handle);
    EXPECT_EQ(f.dos.device_info(3).error, invalid_handle);
}

// The viewer's T replaces a file by deleting it and renaming its new text
// onto the name: the new file keeps the old one's mode.
TEST_P(BothNames, GiveTheModeOfADeletedFileToTheOneRenamedOntoItsName) {
    Files f(GetParam());
    f.folder.write_text("OUT.TXT", "old");
    ::chmod((f.folder / "OUT.TXT").c_str(), 0750);
    EXPECT_EQ(f.write("OUT.$$$", "new"), 0);
    EXPECT_TRUE(f.dos.delete_file("OUT.TXT"));
    EXPECT_TRUE(f.dos.rename_file("OUT.$$$", "OUT.TXT"));
    EXPECT_EQ(f.folder.read("OUT.TXT"), "new");
    struct stat st {};
    ::stat((f.folder / "OUT.TXT").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // A rename onto any other name keeps the file's own mode.
    EXPECT_EQ(f.write("A.TXT", "a"), 0);
    EXPECT_TRUE(f.dos.delete_file("OUT.TXT"));
    EXPECT_TRUE(f.dos.rename_file("A.TXT", "B.TXT"));
    ::stat((f.folder / "B.TXT").c_str(), &st);
    EXPECT_NE(st.st_mode & 07777, 0750u);
}

// A name of blanks names nothing, and a printer's name with an extension is
// the printer, as on DOS.
TEST_P(BothNames, TakeNamesAsDosDoes) {
    Files f(GetParam());
    for (const char* name : {"   ", "  .TXT", " "}) {
        EXPECT_EQ(f.write(name, "x"), path_not_found) << '"' << name << '"';
        EXPECT_EQ(f.write(name, "x", false), path_not_found) << '"' << name << '"';
    }
    EXPECT_EQ(f.write("LPT1.$$$", "to the printer"), 0);
    EXPECT_EQ(f.printers.output(1).size(), 14u);
    EXPECT_TRUE(f.folder.files().empty());
}

// Create new makes a file only where nothing of that name is: an existing
// file (a DOS name in any case) and a folder are left as they were.
TEST_P(BothNames, CreateNewOnlyWhereNoEntryIs) {
    Files f(GetParam());
    f.folder.write_text("OUT.$$$", "precious");
    fs::create_directory(f.folder / "DIR");
    std::vector<std::string> names = {"OUT.$$$", "DIR"};
    if (GetParam() == FileNames::dos) names.push_back("out.$$$");
    for (const auto& name : names) EXPECT_EQ(f.dos.create_new_file(name).error, file_exists) << name;
    EXPECT_EQ(f.folder.read("OUT.$$$"), "precious");
    auto h = f.dos.create_new_file("NEW.$$$");
    ASSERT_TRUE(h);
    f.dos.write_file(*h.value, bytes("new"));
    EXPECT_TRUE(f.dos.close_file(*h.value));
    EXPECT_EQ(f.folder.read("NEW.$$$"), "new");
    EXPECT_EQ(f.dos.create_new_file("NEW.$$$").error, file_exists);
    EXPECT_TRUE(f.dos.create_new_file("LPT1"));  // a device is no file
}

// The file the running program came from is never written, emptied or
// deleted, by whatever name reaches it; the check is by the file itself.
TEST_P(BothNames, NeverWriteOverTheRunningProgramsFile) {
    Files f(GetParam());
    f.folder.write_text("PROG.EXE", "MZ program");
    f.folder.write_text("OTHER.TXT", "other");
    f.dos.protect_program_file((f.folder / "PROG.EXE").string());
    std::vector<std::string> names = {"PROG.EXE", "prog.exe", "C:PROG.EXE"};
    if (GetParam() == FileNames::host) {
        names = {"PROG.EXE", (f.folder / "PROG.EXE").string(), "./PROG.EXE", "LINK.EXE", "HARD.EXE"};
        fs::create_symlink("PROG.EXE", f.folder / "LINK.EXE");
        fs::create_hard_link(f.folder / "PROG.EXE", f.folder / "HARD.EXE");
    }
    for (const auto& name : names) {
        EXPECT_EQ(f.write(name, "text"), access_denied) << name;
        EXPECT_EQ(f.write(name, "text", false), access_denied) << name;
        EXPECT_EQ(f.dos.delete_file(name).error, access_denied) << name;
        EXPECT_EQ(f.dos.rename_file("OTHER.TXT", name).error, access_denied) << name;
    }
    EXPECT_EQ(f.folder.read("PROG.EXE"), "MZ program");
    // Any other file is written as before.
    EXPECT_EQ(f.write("OTHER.TXT", "new"), 0);
    EXPECT_EQ(f.folder.read("OTHER.TXT"), "new");
}

// A run's limits meet a program as a full disk, a full folder and a
// printer out of paper meet it.
TEST_P(BothNames, MeetTheRunsLimits) {
    Files f(GetParam());
    f.dos.set_limits({.file_bytes = 10, .files_created = 2, .printer_bytes = 4, .print_jobs = 2});
    auto a = f.dos.create_file("A.TXT");
    ASSERT_TRUE(a);
    // A full disk takes what fits and says how much, with no error.
    for (std::uint16_t took : {6, 4, 0}) EXPECT_EQ(f.dos.write_file(*a.value, bytes("123456")).value, took);
    EXPECT_TRUE(f.dos.close_file(*a.value));
    EXPECT_EQ(f.folder.read("A.TXT"), "1234561234");
    // A full folder refuses a new name, not an existing one.
    EXPECT_EQ(f.write("B.TXT", ""), 0);
    EXPECT_EQ(f.write("C.TXT", ""), access_denied);
    EXPECT_EQ(f.write("A.TXT", "x"), 0);
    EXPECT_EQ(f.folder.read("A.TXT"), "");
    EXPECT_FALSE(f.folder.has("C.TXT"));
    // The printer takes its bytes, unclosed handles' too, then is out of
    // paper; and so it is for a job past its jobs.
    auto p = f.dos.create_file("LPT1");
    auto q = f.dos.create_file("LPT2");
    EXPECT_EQ(f.dos.write_file(*p.value, bytes("abc")).value, 3);
    EXPECT_EQ(f.dos.write_file(*q.value, bytes("def")).error, printer_out_of_paper);
    EXPECT_EQ(f.dos.write_file(*p.value, bytes("g")).error, printer_out_of_paper);
    EXPECT_TRUE(f.dos.close_file(*p.value));
    EXPECT_TRUE(f.dos.close_file(*q.value));
    EXPECT_EQ(std::string(f.printers.output(1).begin(), f.printers.output(1).end()), "abc");
    EXPECT_EQ(std::string(f.printers.output(2).begin(), f.printers.output(2).end()), "d");
    EXPECT_EQ(f.dos.create_file("LPT1").error, printer_out_of_paper);
}

INSTANTIATE_TEST_SUITE_P(DosFiles, BothNames, ::testing::Values(FileNames::host, FileNames::dos));

TEST(DosFilesHostNames, ReachWhatTheReaderNames) {
    Files f(FileNames::host);
    ScratchFolder elsewhere;
    std::string absolute = (elsewhere / "abs.txt").string();
    EXPECT_EQ(f.write(absolute, "absolute"), 0);
    EXPECT_EQ(elsewhere.read("abs.txt"), "absolute");
    fs::create_directory(f.folder / "sub");
    EXPECT_EQ(f.write("sub/inner.txt", "inner"), 0);
    EXPECT_EQ(f.folder.read("sub/inner.txt"), "inner");
    EXPECT_EQ(f.write("nofolder/x", "x"), path_not_found);
    EXPECT_EQ(f.write("", "x"), path_not_found);
    // A link that leads nowhere is an entry all the same: create new leaves it.
    fs::create_symlink("nowhere.txt", f.folder / "dangling.txt");
    EXPECT_EQ(f.dos.create_new_file("dangling.txt").error, file_exists);
    EXPECT_FALSE(fs::exists(f.folder / "nowhere.txt"));
    if (fs::exists("/dev/null")) {
        auto h = f.dos.open_file("/dev/null");  // a host device, written directly
        ASSERT_TRUE(h);
        EXPECT_EQ(f.dos.device_info(*h.value).value, DosFiles::device_bit);
        EXPECT_TRUE(f.dos.close_file(*h.value));
    }
}

TEST(DosFilesDosNames, StayInTheWorkingFolder) {
    ScratchFolder outside;
    outside.write_text("VICTIM.TXT", "victim");
    Files f(FileNames::dos);
    const std::vector<std::string> names = {"../VICTIM.TXT", "..\\VICTIM.TXT", (outside / "VICTIM.TXT").string(), "C:\\VICTIM.TXT", "D:VICTIM.TXT",
          "SUB\\X", "CON", "AUX.TXT", "NUL", std::string(200, 'A'), "TOOLONGNAME.TXT", "A.TEXT", "A B", "A*.TXT", "",
          ".", ".."};
    for (const auto& name : names) {
        EXPECT_EQ(f.write(name, "x"), path_not_found) << name;
        EXPECT_EQ(f.write(name, "x", false), path_not_found) << name;
        EXPECT_EQ(f.dos.delete_file(name).error, path_not_found) << name;
        EXPECT_EQ(f.dos.rename_file(name, "X").error, path_not_found) << name;
    }
    EXPECT_EQ(outside.read("VICTIM.TXT"), "victim");

    // Names have no case: an entry is found whatever case it has, and a new
    // file keeps the case the program gave.
    f.folder.write_text("Notes.Txt", "old");
    EXPECT_EQ(f.write("NOTES.TXT", "new"), 0);
    EXPECT_EQ(f.folder.read("Notes.Txt"), "new");
    EXPECT_EQ(f.write("c:new.txt", "made"), 0);
    EXPECT_EQ(f.folder.read("new.txt"), "made");
    EXPECT_EQ(f.dos.rename_file("NEW.TXT", "NOTES.TXT").error, access_denied);

    // A link that leads out of the folder is not followed, and a file with a
    // second name elsewhere is not written.
    fs::create_symlink(outside / "VICTIM.TXT", f.folder / "LINK.TXT");
    fs::create_hard_link(outside / "VICTIM.TXT", f.folder / "HARD.TXT");
    for (const char* name : {"LINK.TXT", "HARD.TXT"}) {
        EXPECT_EQ(f.write(name, "x"), access_denied) << name;
        EXPECT_EQ(f.write(name, "x", false), access_denied) << name;
    }
    EXPECT_EQ(outside.read("VICTIM.TXT"), "victim");
}

// A program that makes file after file does not read the folder for each
// name; a change made by anyone else is seen once the folder's time moves.
TEST(DosFilesDosNames, ReadTheFolderOnceForFileAfterFile) {
    Files f(FileNames::dos);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(f.write("F" + std::to_string(i) + ".TXT", "x"), 0);
    EXPECT_TRUE(f.dos.delete_file("F0.TXT"));
    EXPECT_TRUE(f.dos.rename_file("f1.txt", "G1.TXT"));
    EXPECT_EQ(f.write("f2.txt", "y", false), 0);
    EXPECT_EQ(f.folder.read("F2.TXT"), "y");
    EXPECT_EQ(f.dos.delete_file("F1.TXT").error, file_not_found);
    EXPECT_EQ(f.write("g1.txt", "z", false), 0);
    EXPECT_EQ(f.folder.read("G1.TXT"), "z");
    // (Once more when the folder's time has become old enough to be sure
    // of, should the run have taken that long.)
    EXPECT_LE(f.dos.folder_names().readings(), 2u);
    std::uint64_t readings = f.dos.folder_names().readings();

    f.folder.write_text("Other.Txt", "theirs");
    fs::last_write_time(f.folder.path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(f.write("OTHER.TXT", "ours"), 0);
    EXPECT_EQ(f.folder.read("Other.Txt"), "ours");
    EXPECT_EQ(f.dos.folder_names().readings(), readings + 1);
    EXPECT_EQ(f.folder.files().size(), 300u);
}

TEST(DosNames, WorkingFolderNames) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: not a DOS name of the working folder
    } cases[] = {
        {"A", "A"},           {"README.TXT", "README.TXT"}, {"c:x.y", "x.y"},  {"NAME.$$$", "NAME.$$$"},
        {"A.", "A"},          {"~$!#%&'().{}@", nullptr},   {"~$!#%&'(", "~$!#%&'("}, {"12345678.123", "12345678.123"},
        {"123456789", nullptr}, {"A.B.C", nullptr},          {".TXT", nullptr}, {"A:X", nullptr},
        {"C:", nullptr},      {"LPT1", nullptr},            {"COM3.TXT", nullptr}, {"a\\b", nullptr},
        {"a/b", nullptr},     {"a\x01", nullptr},           {"\xC4.TXT", nullptr},
    };
    for (auto c : cases) {
        auto got = working_folder_name(c.name);
        if (c.file) EXPECT_EQ(got, std::optional<std::string>(c.file)) << c.name;
        else EXPECT_EQ(got, std::nullopt) << c.name;
    }
    struct Full {
        const char* name;
        const char* full;  // nullptr: no full form
    } full_forms[] = {
        {"doc.exe", "C:\\DOC.EXE"},          {"c:DOC.EXE", "C:\\DOC.EXE"},
        {"C:\\DOC.EXE", "C:\\DOC.EXE"},      {"C:/doc.exe", "C:\\DOC.EXE"},
        {"sub/x.txt", "C:\\SUB\\X.TXT"},     {"sub\\..\\y.txt", "C:\\Y.TXT"},
        {"..\\x", "C:\\X"},                 {"c:\\a\\.\\b.txt", "C:\\A\\B.TXT"},
        {"documentx.exeabc", "C:\\DOCUMENT.EXE"}, {"C:\\\\X", "C:\\X"},
        {"x.", "C:\\X"},                      {"C:", "C:\\"},
        {"D:foo", nullptr},                    {"", nullptr},
    };
    for (auto c : full_forms) {
        if (c.full) EXPECT_EQ(true_name(c.name), std::optional<std::string>(c.full)) << c.name;
        else EXPECT_EQ(true_name(c.name), std::nullopt) << c.name;
    }
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += "\\FOLDER" + std::to_string(i);
    EXPECT_EQ(true_name(deep), std::nullopt);  // longer than DOS's 128 bytes
    EXPECT_EQ(printer_of("lpt2:"), 2);
    EXPECT_EQ(printer_of("PRN"), 1);
    EXPECT_EQ(printer_of("LPT3"), 0);
}

}  // namespace
}  // namespace folivex

namespace folivex {
namespace {

// Downloads that keep what they are offered, or refuse it.
struct RecordedDownloads : DownloadPort {
    std::vector<std::pair<std::string, std::string>> offered;
    bool refuse = false;
    bool download(const std::string& name, std::span<const std::uint8_t> b) override {
        offered.emplace_back(name, std::string(b.begin(), b.end()));
        return !refuse;
    }
};

TEST(DosFilesAsDownloads, EveryNameButAPrintersIsADownloadOfferedWhenClosed) {
    Files f(FileNames::host);
    RecordedDownloads downloads;
    f.dos.save_as_downloads(downloads);
    for (bool create : {true, false}) {
        // Open finds no file to fail on: a download is a device.
        auto h = create ? f.dos.create_file("C:\\DOCS\\HINTS.TXT") : f.dos.open_file("C:\\DOCS\\HINTS.TXT");
        ASSERT_TRUE(h);
        EXPECT_EQ(f.dos.device_info(*h.value).value, DosFiles::device_bit);
        f.dos.write_file(*h.value, bytes("one "));
        f.dos.write_file(*h.value, bytes("two"));
        EXPECT_EQ(downloads.offered.size(), create ? 0u : 1u);  // offered only when closed
        EXPECT_TRUE(f.dos.close_file(*h.value));
    }
    ASSERT_EQ(downloads.offered.size(), 2u);
    EXPECT_EQ(downloads.offered[1].first, "C:\\DOCS\\HINTS.TXT");
    EXPECT_EQ(downloads.offered[1].second, "one two");
    EXPECT_TRUE(f.folder.files().empty());  // nothing reached the host's folder

    // The printers stay printers; nothing is read back, deleted or renamed.
    EXPECT_EQ(f.write("LPT1", "printed"), 0);
    EXPECT_EQ(std::string(f.printers.output(1).begin(), f.printers.output(1).end()), "printed");
    EXPECT_EQ(downloads.offered.size(), 2u);
    EXPECT_EQ(f.dos.delete_file("HINTS.TXT").error, access_denied);
    EXPECT_EQ(f.dos.rename_file("HINTS.TXT", "OTHER.TXT").error, access_denied);
    EXPECT_EQ(f.dos.create_file("").error, path_not_found);

    // A download the page could not offer fails at the close.
    downloads.refuse = true;
    EXPECT_EQ(f.write("LOST.TXT", "x"), general_failure);

    // Downloads are files for the run's limits.
    downloads.refuse = false;
    f.dos.set_limits({.file_bytes = 18, .files_created = 4});  // 15 bytes and 3 files so far
    EXPECT_EQ(f.write("CUT.TXT", "three"), 0);
    EXPECT_EQ(downloads.offered.back().second, "thr");
    EXPECT_EQ(f.dos.create_file("MORE.TXT").error, access_denied);
}

}  // namespace
}  // namespace folivex
