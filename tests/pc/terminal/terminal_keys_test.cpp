#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pc/terminal/terminal_keys.hpp"

namespace folivex {
namespace {

using namespace std::string_literals;
using Ms = TerminalKeyDecoder::Milliseconds;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Keys as the words a failure message shows, e.g. "4800 011B".
std::string words(const std::vector<KeyEvent>& keys) {
    std::string s;
    for (auto k : keys) {
        char w[6];
        std::snprintf(w, sizeof w, "%04X", k.word);
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

void append(std::vector<KeyEvent>& to, const std::vector<KeyEvent>& keys) {
    to.insert(to.end(), keys.begin(), keys.end());
}

// All the bytes at once, then a long silence.
std::string decode(const std::string& input) {
    TerminalKeyDecoder d;
    auto keys = d.feed(bytes_of(input), 0);
    append(keys, d.time_passed(1000));
    return words(keys);
}

struct Case {
    std::string bytes;
    std::string keys;
};

const Case xterm_cases[] = {
    // Cursor keys, normal and application cursor mode.
    {"\x1b[A", "4800"}, {"\x1b[B", "5000"}, {"\x1b[C", "4D00"}, {"\x1b[D", "4B00"},
    {"\x1bOA", "4800"}, {"\x1bOB", "5000"}, {"\x1bOC", "4D00"}, {"\x1bOD", "4B00"},
    {"\x1b[H", "4700"}, {"\x1b[F", "4F00"}, {"\x1bOH", "4700"}, {"\x1bOF", "4F00"},
    {"\x1b[2~", "5200"}, {"\x1b[3~", "5300"}, {"\x1b[5~", "4900"}, {"\x1b[6~", "5100"},
    // F1 to F10.
    {"\x1bOP", "3B00"}, {"\x1bOQ", "3C00"}, {"\x1bOR", "3D00"}, {"\x1bOS", "3E00"},
    {"\x1b[15~", "3F00"}, {"\x1b[17~", "4000"}, {"\x1b[18~", "4100"}, {"\x1b[19~", "4200"},
    {"\x1b[20~", "4300"}, {"\x1b[21~", "4400"},
    // Shift+F1 to Shift+F10 with the modifier parameter.
    {"\x1b[1;2P", "5400"}, {"\x1b[1;2Q", "5500"}, {"\x1b[1;2R", "5600"}, {"\x1b[1;2S", "5700"},
    {"\x1b[15;2~", "5800"}, {"\x1b[17;2~", "5900"}, {"\x1b[18;2~", "5A00"},
    {"\x1b[19;2~", "5B00"}, {"\x1b[20;2~", "5C00"}, {"\x1b[21;2~", "5D00"},
    {"\x1bO2P", "5400"},  // older xterm: the modifier straight after SS3
    // Ctrl and Alt with function keys; Alt ranks above Ctrl, Ctrl above Shift;
    // Meta (8) counts as Alt.
    {"\x1b[1;5P", "5E00"}, {"\x1b[21;5~", "6700"}, {"\x1b[1;3P", "6800"}, {"\x1b[21;3~", "7100"},
    {"\x1b[15;6~", "6200"}, {"\x1b[15;7~", "6C00"}, {"\x1b[1;9Q", "6900"},
    // Modifiers on the cursor keys: Shift leaves them, Ctrl has its own words
    // for six of them, Alt has none.
    {"\x1b[1;2A", "4800"}, {"\x1b[1;2H", "4700"}, {"\x1b[3;2~", "5300"},
    {"\x1b[1;5D", "7300"}, {"\x1b[1;5C", "7400"}, {"\x1b[1;5H", "7700"}, {"\x1b[1;5F", "7500"},
    {"\x1b[5;5~", "8400"}, {"\x1b[6;5~", "7600"}, {"\x1b[1;6D", "7300"}, {"\x1bO5D", "7300"},
    {"\x1b[1;5A", ""}, {"\x1b[1;5B", ""}, {"\x1b[2;5~", ""}, {"\x1b[1;3D", ""},
    {"\x1b[5;3~", ""}, {"\x1b[1;1A", "4800"},
    // Keypad in application mode: digits as with Num Lock on.
    {"\x1bOp", "5230"}, {"\x1bOq", "4F31"}, {"\x1bOr", "5032"}, {"\x1bOs", "5133"},
    {"\x1bOt", "4B34"}, {"\x1bOu", "4C35"}, {"\x1bOv", "4D36"}, {"\x1bOw", "4737"},
    {"\x1bOx", "4838"}, {"\x1bOy", "4939"}, {"\x1bOn", "532E"}, {"\x1bOM", "1C0D"},
    {"\x1bOj", "372A"}, {"\x1bOk", "4E2B"}, {"\x1bOm", "4A2D"}, {"\x1bOo", "352F"},
    {"\x1bO2p", ""},
    // Shift+Tab; F11 and F12 (xterm's 23~ and 24~) are taken as rxvt's Shift+F1
    // and Shift+F2, and with an explicit modifier they are no PC key.
    {"\x1b[Z", "0F00"}, {"\x1b[23~", "5400"}, {"\x1b[24~", "5500"}, {"\x1b[23;2~", ""},
    {"\x1b[24;5~", ""},
};

const Case tmux_and_linux_console_cases[] = {
    {"\x1b[1~", "4700"}, {"\x1b[4~", "4F00"}, {"\x1b[1;5~", "7700"}, {"\x1b[4;5~", "7500"},
    {"\x1b[[A", "3B00"}, {"\x1b[[B", "3C00"}, {"\x1b[[C", "3D00"}, {"\x1b[[D", "3E00"},
    {"\x1b[[E", "3F00"}, {"\x1b[[F", ""},
    // Shift+F1 to Shift+F10 on the Linux console (and rxvt).
    {"\x1b[23~", "5400"}, {"\x1b[24~", "5500"}, {"\x1b[25~", "5600"}, {"\x1b[26~", "5700"},
    {"\x1b[28~", "5800"}, {"\x1b[29~", "5900"}, {"\x1b[31~", "5A00"}, {"\x1b[32~", "5B00"},
    {"\x1b[33~", "5C00"}, {"\x1b[34~", "5D00"},
    {"\x1b[16~", ""}, {"\x1b[22~", ""}, {"\x1b[27~", ""}, {"\x1b[30~", ""}, {"\x1b[35~", ""},
};

const Case rxvt_cases[] = {
    {"\x1b[7~", "4700"}, {"\x1b[8~", "4F00"},
    {"\x1b[11~", "3B00"}, {"\x1b[12~", "3C00"}, {"\x1b[13~", "3D00"}, {"\x1b[14~", "3E00"},
    // The $ (Shift), ^ (Ctrl) and @ (Ctrl+Shift) suffixes.
    {"\x1b[2$", "5200"}, {"\x1b[7$", "4700"}, {"\x1b[7^", "7700"}, {"\x1b[8^", "7500"},
    {"\x1b[5^", "8400"}, {"\x1b[6^", "7600"}, {"\x1b[3^", ""}, {"\x1b[11^", "5E00"},
    {"\x1b[21^", "6700"}, {"\x1b[11$", "5400"}, {"\x1b[15@", "6200"},
    {"\x1b[23$", "5400"}, {"\x1b[23^", "5E00"}, {"\x1b[34@", "6700"},
    {"\x1b[2;5$", ""}, {"\x1b[$", ""}, {"\x1b[^", ""}, {"\x1b[@", ""},
    // Arrows: Shift as CSI a to d, Ctrl as SS3 a to d.
    {"\x1b[a", "4800"}, {"\x1b[b", "5000"}, {"\x1b[c", "4D00"}, {"\x1b[d", "4B00"},
    {"\x1bOc", "7400"}, {"\x1bOd", "7300"}, {"\x1bOa", ""}, {"\x1bOb", ""},
};

const Case byte_cases[] = {
    {"\r", "1C0D"}, {"\n", "1C0D"}, {"\t", "0F09"}, {"\x7f", "0E08"}, {"\x08", "0E08"},
    {" ", "3920"}, {"a", "1E61"}, {"A", "1E41"}, {"S", "1F53"}, {"s", "1F73"}, {"1", "0231"},
    {"!", "0221"}, {"~", "297E"}, {"[", "1A5B"}, {"O", "184F"},
    // Ctrl+letters, Ctrl+S and Ctrl+C among them.
    {"\x01", "1E01"}, {"\x03", "2E03"}, {"\x11", "1011"}, {"\x13", "1F13"}, {"\x14", "1414"},
    {"\x1a", "2C1A"},
    {"\0"s, ""}, {"\x1c", ""}, {"\x1f", ""},
    // Alt+letter, either case; Alt with anything else is no PC key.
    {"\x1bx", "2D00"}, {"\x1bX", "2D00"}, {"\x1bs", "1F00"}, {"\x1bu", "1600"},
    {"\x1b" "1", ""}, {"\x1b\x7f", ""}, {"\x1b\r", ""}, {"\x1b-", ""},
    // Esc alone, twice, and before a sequence.
    {"\x1b", "011B"}, {"\x1b\x1b", "011B 011B"}, {"\x1b\x1b[A", "011B 4800"},
    // ESC O alone is Alt+Shift+O; ESC [ alone would be Alt+[.
    {"\x1bO", "1800"}, {"\x1b[", ""},
    {"q\x1b[Bq", "1071 5000 1071"},
};

const Case utf8_cases[] = {
    {"\xc3\xa9", "0082"},          // e acute
    {"\xe2\x96\x91", "00B0"},      // light shade
    {"\xe2\x98\xba", "0001"},      // smiling face, the glyph of 01h
    {"\xe2\x8c\x82", "007F"},      // house, the glyph of 7Fh
    {"\xc2\xa0", "00FF"},          // no-break space
    {"\xe2\x82\xac", ""},          // euro sign: not in the code page
    {"\xf0\x9f\x98\x80", ""},      // an emoji
    {"\xc0\xaf", ""},              // overlong '/'
    {"\xe0\x80\xaf", ""},          // overlong '/'
    {"\xed\xa0\x80", ""},          // a surrogate
    {"\xf4\x90\x80\x80", ""},      // beyond U+10FFFF
    {"\x80", ""}, {"\xff", ""},
    {"\xc3" "a", "1E61"},          // cut short: the next byte still counts
    {"\xe2\x96" "\x1b[A", "4800"},
    {"\xc3\xa9\xc3\xa9", "0082 0082"},
};

// Sequences that are no key, or broken ones: dropped whole, and whatever
// follows still decodes.
const Case garbage_cases[] = {
    {"\x1b[1;2;3Ax", "2D78"},
    {"\x1b[?1Ax", "2D78"},
    {"\x1b[1:2Ax", "2D78"},
    {"\x1b[99~x", "2D78"},
    {"\x1b[~x", "2D78"},
    {"\x1b[5;99~x", "2D78"},
    {"\x1b[24;80Rx", "2D78"},  // cursor position reports
    {"\x1b[3;5Rx", "2D78"},
    {"\x1b[200~hi\x1b[201~", "2368 1769"},
    {"\x1b[1 qx", "2D78"},
    {"\x1b[1\r", "1C0D"},
    {"\x1b[1\x1b[A", "4800"},
    {"\x1bO\r", "1C0D"},
    {"\x1b[[1", "0231"},
    {"\x1b[" + std::string(1000, '9') + "~x", "2D78"},
    {"\x1b[" + std::string(1000, ';') + "Ax", "2D78"},
    {"\x1b[\xc3\xa9", "0082"},
};

struct Table {
    const char* name;
    std::span<const Case> cases;
};

const Table tables[] = {
    {"xterm", xterm_cases},       {"tmux and Linux console", tmux_and_linux_console_cases},
    {"rxvt", rxvt_cases},         {"bytes", byte_cases},
    {"utf-8", utf8_cases},        {"garbage", garbage_cases},
};

std::string shown(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            s += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            s += hex;
        }
    }
    return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

TEST(TerminalKeys, DecodesEachTerminalsEncoding) {
    for (const auto& table : tables)
        for (const auto& c : table.cases)
            EXPECT_EQ(decode(c.bytes), c.keys) << table.name << ": " << shown(c.bytes);
}

TEST(TerminalKeys, DecodesTheSameWhereverTheBytesAreSplit) {
    for (const auto& table : tables) {
        for (const auto& c : table.cases) {
            if (c.bytes.size() > 40) continue;
            for (std::size_t at = 1; at < c.bytes.size(); ++at) {
                TerminalKeyDecoder d;
                auto keys = d.feed(bytes_of(c.bytes.substr(0, at)), 0);
                append(keys, d.feed(bytes_of(c.bytes.substr(at)), 0));
                append(keys, d.time_passed(1000));
                EXPECT_EQ(words(keys), c.keys) << shown(c.bytes) << " split at " << at;
            }
            // One byte at a time, each well inside the escape delay of the last.
            TerminalKeyDecoder d;
            std::vector<KeyEvent> keys;
            Ms t = 0;
            for (char b : c.bytes) {
                append(keys, d.feed(bytes_of(std::string(1, b)), t));
                t += TerminalKeyDecoder::default_escape_delay - 1;
            }
            append(keys, d.time_passed(t + 1000));
            EXPECT_EQ(words(keys), c.keys) << shown(c.bytes) << " byte by byte";
        }
    }
}

TEST(TerminalKeys, GivesALoneEscOnceTheDelayHasPassed) {
    for (Ms delay : {Ms{25}, Ms{50}}) {
        TerminalKeyDecoder d(delay);
        EXPECT_EQ(d.deadline(), std::nullopt);
        EXPECT_EQ(words(d.feed(bytes_of("\x1b"), 100)), "");
        EXPECT_EQ(d.deadline(), 100 + delay);
        EXPECT_EQ(words(d.feed({}, 100 + delay - 5)), "");  // no byte: the deadline stays
        EXPECT_EQ(words(d.time_passed(100 + delay - 1)), "") << delay;
        EXPECT_EQ(d.deadline(), 100 + delay);
        EXPECT_EQ(words(d.time_passed(100 + delay)), "011B") << delay;
        EXPECT_EQ(d.deadline(), std::nullopt);
        EXPECT_EQ(words(d.time_passed(100 + delay + 1)), "");
    }
}

TEST(TerminalKeys, TellsAltLetterFromEscFollowedLaterByALetter) {
    struct Timed {
        Ms letter_at;
        bool call_time_passed;
        std::string keys;
    } cases[] = {
        {0, false, "2D00"},  {24, false, "2D00"},      {25, false, "011B 2D78"},
        {24, true, "2D00"},  {25, true, "011B 2D78"},  {400, false, "011B 2D78"},
    };
    for (auto c : cases) {
        TerminalKeyDecoder d;
        auto keys = d.feed(bytes_of("\x1b"), 0);
        if (c.call_time_passed) append(keys, d.time_passed(c.letter_at));
        append(keys, d.feed(bytes_of("x"), c.letter_at));
        EXPECT_EQ(words(keys), c.keys) << c.letter_at << (c.call_time_passed ? " polled" : "");
    }
}

TEST(TerminalKeys, DropsAnUnfinishedSequenceAtItsDeadlineAndGoesOn) {
    struct Timed {
        std::string first;
        Ms second_at;
        std::string second;
        std::string keys;
    } cases[] = {
        {"\x1b[", 20, "A", "4800"},       {"\x1b[", 25, "A", "1E41"},
        {"\x1b[1;", 24, "5D", "7300"},    {"\x1b[1;", 25, "5D", "0635 2044"},
        {"\x1bO", 24, "P", "3B00"},       {"\x1bO", 25, "P", "1800 1950"},
        {"\x1b[[", 25, "A", "1E41"},      {"\x1bO2", 25, "P", "1950"},
    };
    for (const auto& c : cases) {
        TerminalKeyDecoder d;
        auto keys = d.feed(bytes_of(c.first), 0);
        EXPECT_EQ(d.deadline(), 25) << shown(c.first);
        append(keys, d.time_passed(c.second_at));
        append(keys, d.feed(bytes_of(c.second), c.second_at));
        EXPECT_EQ(words(keys), c.keys) << shown(c.first) << " then at " << c.second_at;
    }
    // The deadline runs from the latest byte of the sequence.
    TerminalKeyDecoder d;
    d.feed(bytes_of("\x1b["), 0);
    d.feed(bytes_of("1;"), 20);
    EXPECT_EQ(d.deadline(), 45);
    EXPECT_EQ(words(d.feed(bytes_of("5C"), 44)), "7400");
    EXPECT_EQ(d.deadline(), std::nullopt);
}

TEST(TerminalKeys, RecoversFromAnyInput) {
    // Random bytes, weighted towards the ones sequences are made of; after
    // them and a pause, a key still decodes as itself.
    std::mt19937 random(20240611);
    const std::string alphabet = "\x1b\x1b\x1b[[[OO0123456789;;~$^@ABCDHFPQRSpqnMZ\r\x7f\xc3\xa9\xe2\x80\xff";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 24);
    for (int round = 0; round < 2000; ++round) {
        std::string garbage;
        for (std::size_t n = length(random); n > 0; --n) garbage += alphabet[pick(random)];
        TerminalKeyDecoder d;
        d.feed(bytes_of(garbage), 0);
        d.time_passed(100);
        EXPECT_EQ(d.deadline(), std::nullopt) << shown(garbage);
        auto keys = d.feed(bytes_of("\x1b[6~"), 200);
        EXPECT_EQ(words(keys), "5100") << shown(garbage);
    }
}

}  // namespace
}  // namespace folivex
