// libFuzzer entry point for the two viewers: each input decodes into a
// document, a video mode and a key script (tests/engine_case.hpp), which
// run on the C++ viewer and on the 8086 engine (the executable's own
// real-mode viewer), each from an empty folder of its own. The runs must
// agree on the screen, the attributes, the cursor, the view state, the
// service trace, the bells, the retrace waits, the printers and the files
// written (tests/runs_compared.hpp); where they do not, the target prints
// how they part and stops.
//
// One difference is by design and left aside: the 8086 engine takes only
// DOS names in its folder, as DOS takes them, the C++ viewer any host name,
// so a T write under a name that is no DOS name, or that DOS takes as
// another ("NAME." as "NAME"), parts the runs from that file call on. When
// the runs end, the target prints how many inputs both engines agreed on
// and how many it left aside.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "engine_case.hpp"
#include "runs_compared.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace folivex;

struct Counts {
    unsigned long agreed = 0;
    unsigned long host_names = 0;
    unsigned long undecoded = 0;
    ~Counts() {
        std::fprintf(stderr, "both engines agreed on %lu inputs; %lu parted on a host name only; %lu decoded to no case\n",
                     agreed, host_names, undecoded);
    }
};
Counts counts;

// A folder emptied for each run.
const std::string& empty_folder(int engine) {
    static testing::ScratchFolder folders[2] = {testing::ScratchFolder("fuzz_cpp"),
                                                testing::ScratchFolder("fuzz_8086")};
    for (const auto& entry : std::filesystem::directory_iterator(folders[engine].path))
        std::filesystem::remove_all(entry.path());
    static const std::string names[2] = {folders[0].name(), folders[1].name()};
    return names[engine];
}

std::unique_ptr<VirtualPc> machine(const KeyScript& script, std::uint8_t mode, const std::string& folder) {
    auto pc = std::make_unique<VirtualPc>(script, mode);
    pc->set_folder(folder);
    pc->machine().trace.start();
    return pc;
}

[[noreturn]] void parted(const std::string& why, const testing::EngineCase& c) {
    std::fprintf(stderr, "the engines part (mode %d, keys %s): %s\n", c.mode, c.keys.c_str(), why.c_str());
    std::abort();
}

}  // namespace

// Unicorn keeps a bitmap for a page whose code the program writes to and
// never frees it when the engine closes: the library's leak, not ours. (The
// engine's own suppression is compiled for GCC's sanitizer only.)
extern "C" const char* __lsan_default_suppressions() { return "leak:tb_invalidate_phys_page_fast\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto c = testing::decode_engine_case({data, size});
    if (!c) {
        ++counts.undecoded;
        return 0;
    }
    auto script = parse_key_script(c->keys);
    if (!script) parted("the decoded script is refused: " + script.error, *c);

    const std::string& cpp_folder = empty_folder(0);
    const std::string& cpu_folder = empty_folder(1);
    auto cpp = run_headless(Engine::cpp, c->package, machine(*script.value, c->mode, cpp_folder));
    auto cpu = run_headless(Engine::cpu8086, c->package, machine(*script.value, c->mode, cpu_folder));
    if (!cpp || !cpu) parted("a run did not start: " + cpp.error + cpu.error, *c);
    if (cpp.value->end == HeadlessRun::End::stuck) parted("the C++ viewer got stuck", *c);

    auto differences = testing::run_differences(*cpp.value, *cpu.value, cpp_folder, cpu_folder);
    if (differences.empty()) {
        ++counts.agreed;
    } else if (testing::parted_on_a_host_name(*cpp.value, *cpu.value)) {
        ++counts.host_names;
    } else {
        std::string all;
        for (const auto& d : differences) all += d + "\n";
        parted(all, *c);
    }
    return 0;
}
