#include "dos/key_file.hpp"

#include "pc/headless/key_script.hpp"

namespace folivex::dos {

namespace {

constexpr std::uint16_t mark_word = 0x0000;
constexpr std::uint16_t end_word = 0xFFFF;
constexpr std::uint32_t longest_wait = 0xFFFF;

}  // namespace

std::string script_through(const std::vector<std::string>& steps, std::size_t n) {
    std::string script;
    for (std::size_t i = 0; i <= n && i < steps.size(); ++i) script += steps[i] + '\n';
    return script;
}

Checked<std::vector<std::uint8_t>> make_key_file(const std::vector<std::string>& steps) {
    using Result = Checked<std::vector<std::uint8_t>>;
    std::vector<std::uint8_t> out;
    auto put_word = [&](std::uint32_t word) {
        out.push_back(static_cast<std::uint8_t>(word & 0xFF));
        out.push_back(static_cast<std::uint8_t>(word >> 8 & 0xFF));
    };
    // Each step's keys are those its script adds to the script before it;
    // the wait of a step's first key counts the waits at the end of the
    // steps before it, as in the whole script. A mark waits as long as the
    // script up to it ends with waiting.
    std::size_t keys_written = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto script = parse_key_script(script_through(steps, i));
        if (!script) return Result::failure("step " + std::to_string(i + 1) + ": " + script.error);
        const auto& keys = script.value->keys;
        for (; keys_written < keys.size(); ++keys_written) {
            const ScriptedKey& key = keys[keys_written];
            if (key.key.word == mark_word || key.key.word == end_word)
                return Result::failure("the key feeder keeps the key words 0000h and FFFFh");
            if (key.ticks_before > longest_wait) return Result::failure("a wait is over 65535 ticks");
            put_word(key.ticks_before);
            put_word(key.key.word);
        }
        if (script.value->ticks_after > longest_wait) return Result::failure("a wait is over 65535 ticks");
        put_word(script.value->ticks_after);
        put_word(i + 1 < steps.size() ? mark_word : end_word);
    }
    if (steps.empty()) {
        put_word(0);
        put_word(end_word);
    }
    return {std::move(out), {}};
}

}  // namespace folivex::dos
