// Random documents full of markup, driven by random keys: the viewer must
// never get stuck and never write past a field. Reads of the text are bounded
// where they are made; the sanitizer build checks every other access.
#include <gtest/gtest.h>

#include <random>

#include "run/power_switch.hpp"
#include "play.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

std::string random_line(std::mt19937& random) {
    static const char* const pieces[] = {
        "~~", "~{", "~}", "{", "}", "~#", "~#1", "~#5", "~1E", "~4", "~a", "~G", "~",
        "~/", "~/U", "~/D", "~/T", "~/S", "~/B", "~/Z", "~/Q", "~/O", "~/N", "~/P", "~/R",
        "~/W", "~/F", "~/H", "~/X", "~/{", "~/1", "~/5", "~/0", "~/q", "{DIR}", "{}", "{x",
        "text", " ", "abc", "\x01", "\xFE", "~/F{help}", "~/H{title}", "~/X{cmd}", "~/{text}",
    };
    constexpr int count = sizeof pieces / sizeof *pieces;
    std::string line;
    int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) {
        // Now and then a long run, to reach past the 80th column.
        if (random() % 20 == 0) line += std::string(random() % 90, 'w');
        line += pieces[random() % count];
    }
    return line;
}

// With `writes`, T may come (followed by Esc, which a pause may take first,
// leaving the keys after it to be typed into the name); without, neither T
// nor t.
std::string random_keys(std::mt19937& random, bool writes = true) {
    static const char* const keys[] = {
        "PgDn", "PgUp", "Down", "Up", "Left", "Right", "Home", "End", "F1", "F5", "F10",
        "Ctrl+S", "Alt+S", "\"U\"", "\"F\"", "\"C\"", "\"N\"", "\"T\"", "\"S\"", "Ins", "Del",
        "Space", "Enter", "Backspace", "\"text\"", "\"12\"", "KP4", "Tab", "wait:3", "wait:20",
        "\"x\"", "Esc",
    };
    constexpr int count = sizeof keys / sizeof *keys;
    std::string script;
    int n = static_cast<int>(random() % 30);
    for (int i = 0; i < n; ++i) {
        const char* key = keys[random() % count];
        // Esc ends the program; let it come rarely, and never ask for a file.
        if (std::string(key) == "Esc" && random() % 4) continue;
        if (std::string(key) == "\"T\"") {
            if (writes) script += "\"T\" Esc ";
            continue;
        }
        // Without writes no t is typed: its scan code is T's.
        if (!writes && std::string(key) == "\"text\"") key = "\"exe\"";
        script += key;
        script += ' ';
    }
    return script;
}

bool field_is_sound(const InputField& field) {
    for (std::size_t i = field.max_length; i < field.bytes.size(); ++i)
        if (field.bytes[i] != 0) return false;
    return true;
}

TEST(RandomDocuments, NeverGetStuckOrLeaveTheirBuffers) {
    // Keys may still reach the T prompt (a pause can take its Esc): whatever
    // is written goes to a folder of the test's own.
    testing::ScratchFolder folder("random");
    std::mt19937 random(20261220);
    int ended = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int lines = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < lines; ++i) text += random_line(random) + "\n";
        std::string keys = random_keys(random);
        auto package = testing::doc(text);
        VirtualPc pc(*parse_key_script(keys).value);
        pc.set_folder(folder.name());
        Viewer v(pc, package);
        PowerEnd end = run_viewer(v);
        if (end == PowerEnd::program_ended) ++ended;
        ASSERT_NE(end, PowerEnd::stuck) << "round " << round << "\n" << text << "keys: " << keys;
        ASSERT_TRUE(field_is_sound(v.search_field) && field_is_sound(v.line_number_field) &&
                    field_is_sound(v.file_name_field))
            << "round " << round;
        ASSERT_TRUE(pc.interrupts_enabled());
    }
    EXPECT_GT(ended, 0);  // the quit commands and Esc were reached
}

// The same random documents and keys on both engines: the executable's own
// real-mode viewer shows what the C++ viewer shows, in every mode the
// viewer takes or refuses, on both output paths ("S" switches them).
TEST(RandomDocuments, ShowTheSameOnBothEngines) {
    std::mt19937 random(20261221);
    const std::uint8_t modes[] = {3, 3, 3, 7, 2, 0, 4};
    for (int round = 0; round < 600; ++round) {
        std::string text;
        int lines = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < lines; ++i) text += random_line(random) + "\n";
        // No T: a name typed at random is seldom a DOS name, and the 8086
        // engine takes no other (the write is held to both engines in
        // tests/output).
        std::string keys = random_keys(random, false);
        std::uint8_t mode = modes[random() % std::size(modes)];
        auto s = testing::play(testing::doc(text), keys, mode);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round << " mode " << int{mode} << "\n"
                                                    << text << "keys: " << keys;
        ASSERT_FALSE(s.stuck()) << "round " << round;
    }
}

}  // namespace
}  // namespace folivex
