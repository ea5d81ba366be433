// The decoder of the fuzz target for both viewers: its builder escapes make
// what they say, and its scripts hold only valid keys and short waits, so
// that no input is lost to the fuzzer as a case that cannot run.
#include <gtest/gtest.h>

#include "engine_case.hpp"

namespace folivex {
namespace {

using testing::decode_engine_case;

std::optional<testing::EngineCase> decoded(const std::string& bytes) {
    return decode_engine_case({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string text_of(const testing::EngineCase& c) { return {c.package.text.begin(), c.package.text.end()}; }

TEST(EngineCase, BuilderEscapesMakeWhatTheySay) {
    struct Case {
        std::string document;
        std::string text;  // empty: checked below
    } cases[] = {
        {"ab\ncd", "ab\r\ncd\r\n"},
        {"a\rb\n", "ab\r\n"},
        {"x\x1br\x02y\n", "xyyyyyyyy\r\n"},
        {"\x1b" "e\x03", "\r\n\r\n\r\n"},
        {std::string("a\x1bz" "b\n"), std::string("a\0b\r\n", 5)},
        {"\x1bq\n", "\x1bq\r\n"},  // no escape: the bytes stand
    };
    for (const auto& c : cases) {
        auto made = decoded(std::string("\0\x1f", 2) + c.document);
        ASSERT_TRUE(made) << c.document;
        EXPECT_EQ(text_of(*made), c.text) << c.document;
    }

    // The line table's entry 1 holds the bytes 7Eh 23h, "~#".
    auto placed = decoded(std::string("\0\x1f", 2) + "a\x1b" "a\x23\x7e" "b\n");
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->package.line_entries(), 3);
    EXPECT_EQ(text_address + placed->package.line_table[1], 0x237E);

    // Filled to within 16 + 64 bytes of the package's limit, and still a
    // package.
    auto full = decoded(std::string("\0\x1f", 2) + "\x1b" "f\x01");
    ASSERT_TRUE(full);
    std::size_t end = text_address + full->package.text.size() + 2u * full->package.line_entries();
    EXPECT_LE(end, package_limit);
    EXPECT_GT(end + 16 + 64, package_limit);
}

TEST(EngineCase, ScriptsKeepValidKeysAndShortWaits) {
    struct Case {
        std::string script, keys;
    } cases[] = {
        {"PgDn bogus \"F\" \"ab c\" Enter", "PgDn \"F\" \"ab c\" Enter"},
        {"wait:99999 F1 wait:0 key:zz key:1F53", "wait:3000 F1 key:1F53"},
        {"\"unclosed", ""},
    };
    for (const auto& c : cases) {
        auto made = decoded(std::string("\x04\x17x\n", 4) + '\0' + c.script);
        ASSERT_TRUE(made) << c.script;
        EXPECT_EQ(made->keys, c.keys);
        EXPECT_EQ(made->mode, 7);
        EXPECT_EQ(made->package.initial_attribute, 0x17);
    }
    // Seven waits of the longest make more than all waits together may.
    std::string long_waits;
    for (int i = 0; i < 7; ++i) long_waits += "wait:3000 Down ";
    auto made = decoded(std::string("\0\x1f", 2) + "x\n" + '\0' + long_waits);
    ASSERT_TRUE(made);
    auto script = parse_key_script(made->keys);
    ASSERT_TRUE(script);
    EXPECT_EQ(script.value->keys.size(), 7u);
    std::uint32_t waited = 0;
    for (const auto& key : script.value->keys) waited += key.ticks_before;
    EXPECT_EQ(waited, testing::case_waits);
}

}  // namespace
}  // namespace folivex
