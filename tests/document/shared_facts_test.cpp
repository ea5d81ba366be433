// The facts the real-mode viewer shares with the C++ viewer come from one
// include that the build prints from the C++ headers; where the assembly
// no longer agrees with it, nasm stops. Each case assembles dos/ with the
// include changed in one fact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_folder.hpp"

namespace folivex {
namespace {

namespace fs = std::filesystem;

const fs::path generated = fs::path(FOLIVEX_BINARY).parent_path() / "generated";

// nasm's exit status on dos/viewer_part.asm with the include's line `fact`
// replaced by `instead`; its messages go to the folder's nasm.log.
int assemble_with(const testing::ScratchFolder& folder, const std::string& fact, const std::string& instead) {
    std::string facts = testing::read_file(generated / "shared_facts.inc");
    auto at = facts.find(fact + "\n");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the include has no line \"" << fact << "\"";
        return -1;
    }
    facts.replace(at, fact.size(), instead);
    testing::write_file(folder / "shared_facts.inc", facts);
    std::string command = "nasm -f bin -w+all -Werror -I" + folder.name() + "/ -I" FOLIVEX_SOURCE_DIR "/dos/ -o " +
                          (folder / "part.bin").string() + " " FOLIVEX_SOURCE_DIR "/dos/viewer_part.asm 2>" +
                          (folder / "nasm.log").string();
    return std::system(command.c_str());
}

TEST(SharedFacts, TheAssemblyStopsWhereItNoLongerAgrees) {
    testing::ScratchFolder folder("facts");
    ASSERT_EQ(assemble_with(folder, "top_line_at equ 0x11D1", "top_line_at equ 0x11D1"), 0)
        << testing::read_file(folder / "nasm.log");
    struct Case {
        const char* fact;
        const char* instead;
    } cases[] = {
        {"top_line_at equ 0x11D1", "top_line_at equ 0x11D3"},            // an item moved
        {"run_command_at equ 0x1674", "run_command_at equ 0x1670"},      // a region's start
        {"command_exit equ 0x5", "command_exit equ 0x6"},                // the command table's order
        {"command_count equ 0x10", "command_count equ 0x11"},
    };
    for (const auto& c : cases)
        EXPECT_NE(assemble_with(folder, c.fact, c.instead), 0) << c.instead;
    // A text of another length moves everything behind it.
    std::string facts = testing::read_file(generated / "shared_facts.inc");
    EXPECT_NE(facts.find("Press any key to continue......."), std::string::npos);
    EXPECT_NE(assemble_with(folder, "    db 0x0D, 0x0A, \"Press any key to continue.......$\"",
                            "    db 0x0D, 0x0A, \"Press any key to continue......$\""),
              0);
}

}  // namespace
}  // namespace folivex
