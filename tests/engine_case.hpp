// One case for both engines, decoded from any bytes: a document, the video
// mode, the initial colour and a key script. The fuzz target that feeds both
// viewers decodes its inputs with it, and the DOS tests draw cases from that
// target's corpus the same way.
//
// The bytes: the mode's choice, the initial attribute, the document up to
// the first zero byte, the key script behind it. In the document every LF
// ends a line (a CR LF is put in its place, and a CR elsewhere is dropped),
// and an ESC (1Bh) with a letter builds what a short input cannot spell:
//   ESC 'a' hi lo  the line ends with blanks so that the next one begins at
//                  the address hi:lo, when that lies ahead: the line table
//                  then holds these bytes, which may look like markup;
//   ESC 'r' n c    the byte c, 4 * n times: a long line;
//   ESC 'e' n      n empty lines;
//   ESC 'f' n      lines of 60 bytes up to n * 16 bytes below the limit of
//                  the package;
//   ESC 'z'        a zero byte.
// (A count or an address byte of zero ends the document like any zero byte.)
// The script's tokens are those of a key script; one that is no key is left
// out, and waits are held to a few thousand ticks, so that every input runs
// in a short time on the 8086 engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/make_package.hpp"
#include "pc/headless/key_script.hpp"

namespace folivex::testing {

struct EngineCase {
    DocumentPackage package;
    std::uint8_t mode = 3;
    std::string keys;  // a key script, every token of it valid
};

inline constexpr std::uint8_t case_modes[] = {3, 3, 3, 3, 7, 2, 0};
inline constexpr std::uint32_t longest_case_wait = 3000;
inline constexpr std::uint32_t case_waits = 20000;  // all of a script's waits together
inline constexpr std::size_t case_tokens = 80;

namespace engine_case_detail {

constexpr std::uint8_t esc = 0x1B;

// The bytes of the text that fit: the text, its table of N words, under the
// limit.
inline std::size_t room(const std::string& text, std::size_t lines) {
    std::size_t used = text_address + text.size() + 2 * (lines + 2);
    return used >= package_limit ? 0 : package_limit - used;
}

inline std::string decode_document(std::span<const std::uint8_t> bytes) {
    std::string text;
    std::size_t lines = 0;
    auto end_line = [&] {
        text += "\r\n";
        ++lines;
    };
    auto add = [&](std::size_t count, char c) {
        count = std::min(count, room(text, lines));
        text.append(count, c);
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint8_t b = bytes[i];
        std::size_t left = bytes.size() - i - 1;
        if (b == LF) {
            if (room(text, lines) >= 2) end_line();
        } else if (b == CR) {
        } else if (b == esc && left >= 3 && bytes[i + 1] == 'a') {
            std::size_t target = std::size_t{bytes[i + 2]} << 8 | bytes[i + 3];
            std::size_t here = text_address + text.size() + 2;  // where the next line would begin
            if (target > here && target - here <= room(text, lines)) {
                text.append(target - here, ' ');
                end_line();
            }
            i += 3;
        } else if (b == esc && left >= 3 && bytes[i + 1] == 'r') {
            add(std::size_t{bytes[i + 2]} * 4, static_cast<char>(bytes[i + 3]));
            i += 3;
        } else if (b == esc && left >= 2 && bytes[i + 1] == 'e') {
            for (int n = bytes[i + 2]; n > 0 && room(text, lines) >= 2; --n) end_line();
            i += 2;
        } else if (b == esc && left >= 2 && bytes[i + 1] == 'f') {
            std::size_t keep = std::size_t{bytes[i + 2]} * 16;
            while (room(text, lines) >= keep + 64) {
                text.append(60, 'f');
                end_line();
            }
            i += 2;
        } else if (b == esc && left >= 1 && bytes[i + 1] == 'z') {
            add(1, '\0');
            i += 1;
        } else {
            add(1, static_cast<char>(b));
        }
    }
    if (text.empty() || text.back() != '\n') text += "\r\n";
    return text;
}

// The script's tokens: a quoted text from its quote to the next, the rest
// split at blanks.
inline std::vector<std::string> script_tokens(std::string_view script) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < script.size()) {
        char c = script[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        std::size_t end = c == '"' ? script.find('"', i + 1) : script.find_first_of(" \t\n\r\f\v", i);
        end = end == std::string_view::npos ? script.size() : end + (c == '"');
        tokens.emplace_back(script.substr(i, end - i));
        i = end;
    }
    return tokens;
}

inline std::string decode_keys(std::string_view script) {
    std::string keys;
    std::uint32_t waited = 0;
    std::size_t taken = 0;
    for (std::string token : script_tokens(script)) {
        if (taken == case_tokens) break;
        auto parsed = parse_key_script(token);
        if (!parsed) continue;
        if (token.starts_with("wait:")) {
            std::uint32_t ticks = std::min(parsed.value->ticks_after, longest_case_wait);
            ticks = std::min(ticks, case_waits - waited);
            if (ticks == 0) continue;
            waited += ticks;
            token = "wait:" + std::to_string(ticks);
        }
        keys += (keys.empty() ? "" : " ") + token;
        ++taken;
    }
    return keys;
}

}  // namespace engine_case_detail

// The case the bytes spell, or nothing when they are too short to choose a
// mode and a colour.
inline std::optional<EngineCase> decode_engine_case(std::span<const std::uint8_t> bytes) {
    using namespace engine_case_detail;
    if (bytes.size() < 2) return std::nullopt;
    EngineCase c;
    c.mode = case_modes[bytes[0] % std::size(case_modes)];
    auto rest = bytes.subspan(2);
    auto split = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    std::string text = decode_document({rest.begin(), split});
    if (split != rest.end()) c.keys = decode_keys({reinterpret_cast<const char*>(&*split) + 1,
                                                   static_cast<std::size_t>(rest.end() - split - 1)});
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "Test",
                             bytes[1]);
    if (!made) return std::nullopt;
    c.package = std::move(*made.value);
    return c;
}

// The bytes that decode to the document (lone LFs made CR LF, no ESC or zero
// byte in it), the mode's choice and the script: how the tests' own cases
// become seeds of the corpus.
inline std::string encode_engine_case(std::uint8_t mode_choice, std::uint8_t attribute,
                                      std::string_view text, std::string_view keys) {
    std::string bytes{static_cast<char>(mode_choice), static_cast<char>(attribute)};
    bytes += text;
    bytes += '\0';
    bytes += keys;
    return bytes;
}

}  // namespace folivex::testing
