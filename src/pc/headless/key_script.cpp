/*
 * Turns a key script's text into a list of keys, each with the clock ticks to wait before it. The
 * loop takes one blank-separated token at a time: a quoted text, a wait, a key word in hex or a
 * key's name. Waits add up until the next key takes them. The first bad token ends the parse with
 * a message, and its position goes to the caller if asked for.
 */
#include "pc/headless/key_script.hpp"

#include <charconv>
#include <string>

#include "pc/model/pc_keys.hpp"

namespace folivex {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<std::uint32_t> parse_number(std::string_view s, int base) {
    std::uint32_t n = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n, base);
    // The whole text must be a number: "12x", an empty text and a value beyond 32 bits are all
    // refused.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

}  // namespace

Checked<KeyScript> parse_key_script(std::string_view script, std::size_t* error_at) {
    using Result = Checked<KeyScript>;
    KeyScript out;
    std::size_t token_start = 0;
    auto refuse = [&](const std::string& why) {
        if (error_at) *error_at = token_start;
        return Result::failure("key script: " + why);
    };
    std::uint32_t pending_wait = 0;
    // The first key after a wait takes all of it: wait:18 "ab" gives a 18 ticks and b none.
    auto add = [&](KeyEvent key) {
        out.keys.push_back({key, pending_wait});
        pending_wait = 0;
    };
    std::size_t i = 0;
    while (i < script.size()) {
        if (is_blank(script[i])) {
            ++i;
            continue;
        }
        token_start = i;
        if (script[i] == '"') {
            std::size_t close = script.find('"', i + 1);
            if (close == std::string_view::npos)
                return refuse("a quoted text is not closed");
            // There is no escape for a quote inside the text. An empty text adds no key, so a wait
            // before it carries on to the next one.
            for (char c : script.substr(i + 1, close - i - 1)) {
                auto key = keys::typed(c);
                if (!key)
                    return refuse("a quoted text holds a character that "
                                           "is not printable ASCII");
                add(*key);
            }
            i = close + 1;
            if (i < script.size() && !is_blank(script[i]))
                return refuse("no blank after a quoted text");
            continue;
        }
        std::size_t end = i;
        while (end < script.size() && !is_blank(script[end])) ++end;
        std::string_view token = script.substr(i, end - i);
        i = end;
        if (token.starts_with("wait:")) {
            auto digits = token.substr(5);
            auto n = parse_number(digits, 10);
            // Tells a number that is too large from one that is malformed, as parse_number()
            // returns nothing for both. wait:99999999999 gets the message about the limit,
            // wait:abc the one about a bad wait.
            bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
            if (number && (!n || *n > longest_wait))
                return refuse("a wait of at most " + std::to_string(longest_wait) +
                                       " ticks, not \"" + std::string(token) + "\"");
            if (!n) return refuse("bad wait \"" + std::string(token) + "\"");
            // Checked on the sum, so that several waits in a row cannot get round the limit.
            if (pending_wait + *n > longest_wait)
                return refuse("waits of at most " + std::to_string(longest_wait) +
                                       " ticks in a row");
            pending_wait += *n;
        } else if (token.starts_with("key:")) {
            auto hex = token.substr(4);
            // The length is fixed at four, so the value fits 16 bits: key:1C0D is scan code 1Ch
            // with character 0Dh, the Enter key. A 0x prefix is not accepted.
            auto n = hex.size() == 4 ? parse_number(hex, 16) : std::nullopt;
            if (!n) return refuse("bad key word \"" + std::string(token) +
                                           "\" (four hex digits, scan code then character)");
            add(KeyEvent(static_cast<std::uint16_t>(*n)));
        } else if (auto key = keys::named_key(token)) {
            add(*key);
        } else {
            std::string why = "unknown key \"" + std::string(token) + "\"";
            // A letter or a digit is typed as a quoted text.
            if (token.size() == 1 && keys::typed(token[0]) && token[0] != '"')
                why += "; a character to type is quoted: \"" + std::string(token) + "\"";
            return refuse(why);
        }
    }
    // A wait with no key behind it is kept as the time after the last key.
    out.ticks_after = pending_wait;
    return {std::move(out), {}};
}

}  // namespace folivex
