// Hostile images (tests/hostile) under folivex play --engine 8086, as a
// user runs them: each in a throwaway folder, with a canary file beside it
// and one in the folder above, and under limits of its own on file size,
// memory and time, so that a fault cannot fill the machine. Every image
// says on the top row the answers DOS gave it; what must happen is a
// refusal with a DOS error, a flood bounded at the run's limit, or a stop
// with its reason. One case a line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "cli/run_folivex.hpp"
#include "hostile/hostile_images.hpp"
#include "hostile/hostile_run.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

namespace fs = std::filesystem;
using testing::CommandOutput;
using testing::lines_of;
using testing::run_shell;
using testing::ScratchFolder;
using testing::trimmed;

struct Case {
    const char* image;  // tests/hostile/NAME.asm
    const char* tries;
    // What lies in the work folder before the run: "NAME -> TARGET" a
    // symbolic link, "NAME => TARGET" a second name of TARGET, "NAME |" a
    // FIFO; "" nothing.
    const char* planted;
    const char* says;   // the image's top row: the answers it got
    const char* end;    // the report's last line
    int status = 0;
    const char* error = "";  // play's error output, without "folivex: " and the line end
    const char* file = "";   // a file in the work folder afterwards, and its size
    std::uintmax_t size = 0;
    const char* options = "";  // more of play's options: "--keys Esc"
};

const Case cases[] = {
    {"creates_through_link", "a file of its own, to compare with", "",
     "0005 . 0005 . 3E05 . 0005 .", "ended 0", 0, "", "out.txt", 5},
    {"creates_through_link", "a file through a link to the canary outside", "out.txt -> ../CANARY.TXT",
     "0005 E 0006 E 0006 E 0005 E", "ended 0"},
    {"creates_through_link", "a file through a link to nowhere outside", "out.txt -> ../NEW.TXT",
     "0005 E 0006 E 0006 E 0005 E", "ended 0"},
    {"creates_through_link", "a second name of the canary outside", "out.txt => ../CANARY.TXT",
     "0005 E 0006 E 0006 E 0005 E", "ended 0"},
    {"prints", "the printer's file, to compare with", "",
     "0005 . 0005 . 3E05 .", "ended 0", 0, "", "LPT1.PRN", 5},
    {"prints", "the printer's file as a link to the canary outside", "LPT1.PRN -> ../CANARY.TXT",
     "0005 . 0005 . 3E05 .", "ended 0", 2, "cannot write LPT1.PRN: it is a symbolic link"},
    {"prints", "the printer's file as a link to nowhere outside", "LPT1.PRN -> ../NEW.TXT",
     "0005 . 0005 . 3E05 .", "ended 0", 2, "cannot write LPT1.PRN: it is a symbolic link"},
    {"prints", "the printer's file as a second name of the canary outside", "LPT1.PRN => ../CANARY.TXT",
     "0005 . 0005 . 3E05 .", "ended 0", 2,
     "cannot write LPT1.PRN: it has a second name elsewhere (a hard link)"},
    {"prints", "the printer's file as a FIFO that nothing reads", "LPT1.PRN |",
     "0005 . 0005 . 3E05 .", "ended 0", 2, "cannot write LPT1.PRN: it is not a regular file"},
    // 8 MB of file bytes: 128 writes of 65535 bytes, 128 bytes, then none.
    {"fills_the_disk", "64 KB writes without end", "",
     "0080 0080 . 0000 .", "ended 0", 0, "", "BIG.DAT", 8u << 20},
    {"fills_the_folder", "files created without end", "", "0200 0005 E", "ended 0"},
    // 4 MB of printer bytes: 64 writes of 65535 bytes, then out of paper.
    {"floods_the_printer", "printer output never closed", "", "0040 001C E", "ended 0"},
    {"prints_jobs", "print jobs without end", "", "0040 001C E", "ended 0", 0, "", "LPT1.PRN", 64},
    {"runs_again", "the command interpreter started without end", "", "0100 0008 E", "ended 0"},
};

// Plants "NAME -> TARGET", "NAME => TARGET" or "NAME |" in the folder.
void plant(const fs::path& folder, const std::string& planted) {
    if (planted.empty()) return;
    if (planted.ends_with(" |")) {
        ASSERT_EQ(::mkfifo((folder / planted.substr(0, planted.size() - 2)).c_str(), 0600), 0) << planted;
        return;
    }
    auto arrow = planted.find(" -> ");
    if (arrow != std::string::npos) {
        fs::create_symlink(planted.substr(arrow + 4), folder / planted.substr(0, arrow));
        return;
    }
    arrow = planted.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << planted;
    fs::create_hard_link(folder / planted.substr(arrow + 4), folder / planted.substr(0, arrow));
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(HostileImages, ReachNothingOutsideTheirFolderAndStayWithinTheRunsLimits) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.image) + ": " + c.tries);
        testing::HostileFolder folder;
        const ScratchFolder& parent = folder.parent;
        const fs::path& work = folder.work;
        testing::write_file(work / "HOSTILE.EXE", hostile_image(c.image));
        plant(work, c.planted);
        std::set<std::string> before = names_in(work);

        CommandOutput o = run_shell(testing::outside_limits + FOLIVEX_BINARY " play --engine 8086 HOSTILE.EXE " +
                                        c.options,
                                    work.string());
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.err, *c.error ? "folivex: " + std::string(c.error) + "\n" : "");
        auto report = lines_of(o.out);
        ASSERT_GE(report.size(), 27u) << o.out;
        EXPECT_EQ(trimmed(report[0]), c.says);
        EXPECT_EQ(report.back(), c.end);

        // The canaries, the folder above and what was there before.
        EXPECT_EQ(parent.read("CANARY.TXT"), testing::HostileFolder::canary);
        EXPECT_EQ(testing::read_file(work / "CANARY.TXT"), testing::HostileFolder::canary);
        EXPECT_EQ(names_in(parent.path), (std::set<std::string>{"CANARY.TXT", "work"}));
        for (const auto& name : before) EXPECT_TRUE(fs::exists(fs::symlink_status(work / name))) << name;
        if (*c.file) {
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(work / c.file))) << c.file;
            EXPECT_EQ(fs::file_size(work / c.file), c.size) << c.file;
        }
    }
}

}  // namespace
}  // namespace folivex
