// The test helper: a small document, a key script, and the screen a person
// would see at the end.
//
// Both engines, one behaviour: play() runs the document on the C++ viewer and
// on the 8086 engine (the executable made from the same package, its own
// real-mode viewer), and expects everything a person or a file could see to
// agree (runs_compared.hpp says what is held). It gives the C++ engine's run
// for the test's own expectations.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/make_package.hpp"
#include "run/headless_run.hpp"
#include "engine_case.hpp"
#include "runs_compared.hpp"
#include "scratch_folder.hpp"

namespace folivex::testing {

// A package of the text, with every lone LF made CR LF.
inline DocumentPackage doc(const std::string& text, const std::string& title = "Test",
                           std::uint8_t attribute = 0x1F) {
    std::string crlf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
        crlf += text[i];
    }
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(crlf.data()), crlf.size()},
                             title, attribute);
    EXPECT_TRUE(made) << made.error;
    return made ? *made.value : DocumentPackage{};
}

struct Screen {
    HeadlessRun run;

    // The row's 80 character bytes.
    std::string cells(int r) const {
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(run.pc->character_at(r, c));
        return s;
    }
    // The row with zero bytes as spaces and trailing spaces dropped.
    std::string row(int r) const {
        std::string s = cells(r);
        for (char& ch : s)
            if (ch == '\0') ch = ' ';
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::uint8_t attribute(int r, int c) const { return run.pc->attribute_at(r, c); }
    // The row's attributes as upper-case hex pairs, "1F1F..."
    std::string attributes(int r) const {
        static const char* hex = "0123456789ABCDEF";
        std::string s;
        for (int c = 0; c < 80; ++c) {
            s += hex[attribute(r, c) >> 4];
            s += hex[attribute(r, c) & 15];
        }
        return s;
    }
    CursorPosition cursor() const { return run.pc->cursor(); }
    const ViewState& state() const { return run.view; }
    bool ended() const { return run.end == HeadlessRun::End::ended; }
    bool waiting() const { return run.end == HeadlessRun::End::waiting; }
    bool stuck() const { return run.end == HeadlessRun::End::stuck; }
    std::string status() const { return row(24); }
};

// How many plays each engine made in this test program; printed when it ends.
struct EngineCounts {
    int cpp = 0;
    int cpu8086 = 0;
};

inline EngineCounts& engine_counts() {
    struct Report : ::testing::Environment {
        EngineCounts counts;
        void TearDown() override {
            std::printf("[ engines  ] %d plays on the C++ viewer, %d of them also on the 8086 engine\n",
                        counts.cpp, counts.cpu8086);
        }
    };
    static Report* report = [] {
        auto* r = new Report;
        ::testing::AddGlobalTestEnvironment(r);  // gtest owns it
        return r;
    }();
    return report->counts;
}

struct PlayOptions {
    std::uint8_t mode = 3;
    // Where the document's files are written: the C++ engine works in this
    // folder, the 8086 engine in a copy of it made before the runs, and the
    // two are compared afterwards. Empty: a scratch folder of the play's own.
    std::string folder;
    // The 8086 engine takes only DOS names in its folder; a test of the C++
    // engine's host names (folders, devices) plays on that engine alone.
    bool both_engines = true;
    // The environment block's entries, "NAME=value" each; empty: the virtual
    // PC's own (COMSPEC=C:\COMMAND.COM).
    std::vector<std::string> environment;
};

// Plays in a folder of the test's own, on both engines unless they are
// told otherwise.
inline PlayOptions in_folder(const std::string& folder, bool both_engines = true) {
    PlayOptions options;
    options.folder = folder;
    options.both_engines = both_engines;
    return options;
}

// Plays with an environment block of these entries.
inline PlayOptions with_environment(std::vector<std::string> entries) {
    PlayOptions options;
    options.environment = std::move(entries);
    return options;
}

inline std::unique_ptr<VirtualPc> pc_for(const KeyScript& script, const PlayOptions& options,
                                         const std::string& folder) {
    auto pc = std::make_unique<VirtualPc>(script, options.mode);
    pc->set_folder(folder);
    if (!options.environment.empty()) {
        std::string entries;
        for (const auto& e : options.environment) entries += e + '\0';
        pc->set_environment(entries);
    }
    pc->machine().trace.start();
    return pc;
}

// The two runs agree on everything a person, a printer or a file could see.
inline void expect_same_runs(const HeadlessRun& cpp, const HeadlessRun& cpu,
                             const std::string& cpp_folder, const std::string& cpu_folder) {
    for (const auto& difference : run_differences(cpp, cpu, cpp_folder, cpu_folder))
        ADD_FAILURE() << "the engines' " << difference;
}

// With FOLIVEX_PLAY_SEEDS naming a folder, each case played in the video
// modes and with the texts the fuzz target can spell is written there as an
// input of that target's (engine_case.hpp): how its corpus is drawn from the
// tests' own cases.
inline void write_seed(const DocumentPackage& package, const std::string& keys, std::uint8_t mode) {
    const char* folder = std::getenv("FOLIVEX_PLAY_SEEDS");
    if (!folder) return;
    const auto* choice = std::find(std::begin(case_modes), std::end(case_modes), mode);
    std::string text(package.text.begin(), package.text.end());
    if (choice == std::end(case_modes) || text.find_first_of(std::string("\x1B\0", 2)) != std::string::npos)
        return;
    auto seed = encode_engine_case(static_cast<std::uint8_t>(choice - case_modes), package.initial_attribute,
                                   text, keys);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(seed));
    write_file(std::filesystem::path(folder) / name, seed);
}

inline Screen play(const DocumentPackage& package, const std::string& keys, const PlayOptions& options) {
    write_seed(package, keys, options.mode);
    auto script = parse_key_script(keys);
    EXPECT_TRUE(script) << script.error;
    KeyScript ks = script ? *script.value : KeyScript{};
    ScratchFolder own, twin;
    std::string folder = options.folder.empty() ? own.name() : options.folder;
    if (options.both_engines) copy_folder(folder, twin.path);

    auto cpp = run_headless(Engine::cpp, package, pc_for(ks, options, folder));
    EXPECT_TRUE(cpp) << cpp.error;
    ++engine_counts().cpp;
    if (cpp && options.both_engines) {
        auto cpu = run_headless(Engine::cpu8086, package, pc_for(ks, options, twin.name()));
        EXPECT_TRUE(cpu) << cpu.error;
        ++engine_counts().cpu8086;
        if (cpu) expect_same_runs(*cpp.value, *cpu.value, folder, twin.name());
    }
    return {cpp ? std::move(*cpp.value) : HeadlessRun{}};
}

inline Screen play(const DocumentPackage& package, const std::string& keys, std::uint8_t mode = 3) {
    PlayOptions options;
    options.mode = mode;
    return play(package, keys, options);
}

// The same attribute for n cells.
inline std::string repeated(const std::string& pair, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += pair;
    return s;
}

}  // namespace folivex::testing
