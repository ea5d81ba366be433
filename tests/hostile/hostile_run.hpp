// How a hostile image is run as a user runs it: in a throwaway folder
// ("work", inside a scratch folder of its own), with a canary file beside it
// and one in the folder above, under limits of its own on file size, memory
// and time, so that a fault cannot fill the machine.
#pragma once

#include <filesystem>
#include <string>

#include "scratch_folder.hpp"

namespace folivex::testing {

// Put before a command: a file of at most 32 MB, 2 GB of address space (not
// under the sanitizer, whose shadow memory does not fit it), a minute.
#if defined(__SANITIZE_ADDRESS__)
inline const std::string outside_limits = "ulimit -f 65536; timeout -s KILL 60 ";
#else
inline const std::string outside_limits = "ulimit -f 65536; ulimit -v 2000000; timeout -s KILL 60 ";
#endif

struct HostileFolder {
    static constexpr const char* canary = "canary";
    ScratchFolder parent{"hostile"};
    std::filesystem::path work = parent / "work";

    HostileFolder() {
        std::filesystem::create_directory(work);
        parent.write_text("CANARY.TXT", canary);
        write_file(work / "CANARY.TXT", canary);
    }
};

}  // namespace folivex::testing
