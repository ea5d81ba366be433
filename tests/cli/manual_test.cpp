// The manual page renders with man without a warning, cmake --install puts
// it (with the command and its bash completion) where they belong, and the
// completion offers the subcommands, their options and the values some
// options take.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::CommandOutput;
using testing::run_folivex;
using testing::run_shell;
using testing::ScratchFolder;

const std::string source = FOLIVEX_SOURCE_DIR;

TEST(Manual, RendersWithoutWarnings) {
    ScratchFolder folder;
    CommandOutput o = run_shell("MANWIDTH=80 man --warnings -l '" + source + "/man/folivex.1'", folder.name());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    for (const char* part : {"SYNOPSIS", "KEYS", "MARKUP", "Ctrl+S, Alt+S", "~/X{command}", "--plain", "--replace"})
        EXPECT_NE(o.out.find(part), std::string::npos) << part;
}

TEST(Manual, IsInstalledWithTheCommandAndItsCompletion) {
    ScratchFolder folder;
    std::string build = std::filesystem::path(FOLIVEX_BINARY).parent_path().string();
    CommandOutput o = run_shell("cmake --install '" + build + "' --prefix '" + folder.name() + "/usr' >/dev/null", folder.name());
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* file : {"usr/bin/folivex", "usr/share/man/man1/folivex.1",
                             "usr/share/bash-completion/completions/folivex"})
        EXPECT_TRUE(folder.has(file)) << file;
}

TEST(Completion, OffersCommandsOptionsAndValues) {
    ScratchFolder folder;
    CommandOutput o = run_shell(
        "bash -c 'source /usr/share/bash-completion/bash_completion; source \"" + source +
            "/completions/folivex.bash\"; "
            "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$*\"; "
            "COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _folivex; echo \"${COMPREPLY[*]}\"; }; "
            "t folivex pl; t folivex play --eng; t folivex play --engine \"\"; t folivex shot --bl; t folivex help ma'",
        folder.name());
    EXPECT_EQ(o.out, "play\n--engine\ncpp 8086\n--blink\nmake\n") << o.err;
}

}  // namespace
}  // namespace folivex
