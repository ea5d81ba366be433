// Keys on a web page: KeyboardEvent codes with their modifiers as the BIOS
// words of a US keyboard, and the keys the page leaves to the browser.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/web/web_keys.hpp"

namespace folivex {
namespace {

using namespace web_modifier;

std::string word(std::optional<KeyEvent> key) {
    if (!key) return "none";
    char text[5];
    std::snprintf(text, sizeof text, "%04X", key->word);
    return text;
}

TEST(WebKeys, GivesTheWordsOfAUsKeyboard) {
    struct Case {
        const char* code;
        unsigned modifiers;
        const char* word;
    } cases[] = {
        // Letters with Shift, Caps Lock, Ctrl and Alt; Ctrl+Alt (AltGr) gives nothing.
        {"KeyA", 0, "1E61"}, {"KeyA", shift, "1E41"}, {"KeyA", caps_lock, "1E41"},
        {"KeyA", shift | caps_lock, "1E61"}, {"KeyS", ctrl, "1F13"}, {"KeyS", alt, "1F00"},
        {"KeyT", ctrl | shift, "1414"}, {"KeyQ", ctrl | alt, "none"},
        // Digits and punctuation by their place on a US keyboard.
        {"Digit1", 0, "0231"}, {"Digit1", shift, "0221"}, {"Digit0", 0, "0B30"}, {"Minus", shift, "0C5F"},
        {"Backquote", shift, "297E"}, {"Quote", shift, "2822"}, {"Slash", 0, "352F"}, {"Space", 0, "3920"},
        {"Space", shift, "3920"}, {"Digit1", ctrl, "none"}, {"Comma", alt, "none"},
        // Keys of their own.
        {"Escape", 0, "011B"}, {"Enter", 0, "1C0D"}, {"NumpadEnter", 0, "1C0D"},
        {"Backspace", 0, "0E08"}, {"Tab", 0, "0F09"}, {"Tab", shift, "0F00"}, {"Escape", shift, "none"},
        // Cursor keys: Shift leaves them, Ctrl has words for six, Alt none.
        {"ArrowUp", 0, "4800"}, {"ArrowUp", shift, "4800"}, {"ArrowUp", ctrl, "none"},
        {"ArrowLeft", ctrl, "7300"}, {"PageDown", ctrl, "7600"}, {"Home", alt, "none"},
        {"Insert", 0, "5200"}, {"Delete", 0, "5300"},
        // F1 to F10 with modifiers; F11 is no key of the BIOS's.
        {"F1", 0, "3B00"}, {"F10", 0, "4400"}, {"F1", shift, "5400"}, {"F10", ctrl, "6700"},
        {"F2", alt, "6900"}, {"F2", alt | ctrl | shift, "6900"}, {"F11", 0, "none"},
        // The keypad: digits with Num Lock, cursor keys without, Shift turning it round.
        {"Numpad8", num_lock, "4838"}, {"Numpad8", 0, "4800"}, {"Numpad8", num_lock | shift, "4800"},
        {"Numpad8", shift, "4838"}, {"NumpadDecimal", num_lock, "532E"}, {"NumpadDecimal", 0, "5300"},
        {"Numpad5", 0, "none"}, {"Numpad7", ctrl, "7700"}, {"NumpadAdd", 0, "4E2B"},
        {"NumpadMultiply", num_lock, "372A"},
        {"MetaLeft", 0, "none"}, {"IntlBackslash", 0, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(word(web_key(c.code, c.modifiers)), c.word) << c.code << " " << c.modifiers;
}

TEST(WebKeys, TheTableKeepsFromTheBrowserOnlyTheKeysTheViewerUses) {
    auto words_of = [](std::string_view code) {
        for (const auto& row : web_key_table())
            if (row.code == code) return row.words;
        ADD_FAILURE() << code << " is not in the table";
        return decltype(WebKeyRow::words){};
    };
    struct Case {
        const char* code;
        unsigned modifiers;
        bool viewer_takes;
    } cases[] = {
        {"PageDown", 0, true},  {"F5", 0, true},       {"KeyS", ctrl, true},    {"KeyF", 0, true},
        {"KeyT", alt, true},    {"KeyX", 0, true},     {"Insert", 0, true},     {"Backspace", 0, true},
        {"Numpad8", num_lock, true}, {"Space", 0, true},
        // The browser's: reload, tabs, focus, devtools and the Alt menus.
        {"KeyR", ctrl, false},  {"KeyL", ctrl, false}, {"Tab", 0, false},       {"Tab", shift, false},
        {"PageDown", ctrl, false}, {"F1", shift, false}, {"F4", alt, false},    {"KeyD", alt, false},
        {"ArrowLeft", alt, false},
        // The browser's commands on the page's text: select all, copy, find, print.
        {"KeyA", ctrl, false}, {"KeyC", ctrl, false}, {"KeyF", ctrl, false}, {"KeyP", ctrl, false},
        {"KeyC", ctrl | shift, false}, {"KeyC", 0, true},
    };
    for (const auto& c : cases) {
        auto words = words_of(c.code);
        EXPECT_EQ(words[c.modifiers] != 0, c.viewer_takes) << c.code << " " << c.modifiers;
        if (c.viewer_takes) {
            EXPECT_EQ(word(KeyEvent(words[c.modifiers])), word(web_key(c.code, c.modifiers)));
        }
    }
}

}  // namespace
}  // namespace folivex
