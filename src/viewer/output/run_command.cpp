#include "viewer/output/run_command.hpp"

#include <string_view>

#include "viewer/core/markup_rules.hpp"
#include "viewer/screen/screen_output.hpp"
#include "viewer/core/system_texts.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t command_screen_attribute = 0x1F;
constexpr std::size_t comspec_window = 255;

}  // namespace

std::uint16_t image_paragraphs(const DocumentPackage& package) {
    // In the machine's 16-bit arithmetic; the package ends at or below FFF0h,
    // so the sum cannot wrap.
    auto end = static_cast<std::uint16_t>(package.package_end() + 15);
    return static_cast<std::uint16_t>(end >> 4);
}

std::optional<std::string> find_comspec(std::span<const std::uint8_t> environment) {
    constexpr std::string_view name = "COMSPEC=";
    std::size_t entry = 0;
    while (entry < environment.size() && environment[entry] != 0) {
        std::size_t end = entry;
        while (end < environment.size() && environment[end] != 0) ++end;
        std::string_view text(reinterpret_cast<const char*>(environment.data()) + entry, end - entry);
        std::size_t equals = entry + name.size() - 1;
        if (equals >= comspec_window) return std::nullopt;
        if (text.starts_with(name)) return std::string(text.substr(name.size()));
        entry = end + 1;
    }
    return std::nullopt;
}

std::size_t run_command(Viewer& v, std::size_t position) {
    v.pc.resize_memory(image_paragraphs(v.package));
    auto& tail = v.command_tail;
    tail[1] = '/';
    tail[2] = 'C';
    tail[3] = ' ';
    if (v.text_byte(position++) != '{') return position;

    // The command line runs to '}' or the line's CR; a line too long for the
    // tail is not run at all, since a cut command line could do something else.
    std::size_t n = 0;
    for (std::uint8_t b; !ends_braced_text(b = v.text_byte(position++));) {
        if (n < longest_command_line) tail[4 + n] = b;
        ++n;
    }
    bool fits = n <= longest_command_line;
    if (fits) {
        tail[4 + n] = CR;
        tail[0] = static_cast<std::uint8_t>(3 + n);
    }

    v.pc.scroll_window_down(0, command_screen_attribute,
                            Window{0, 0, screen_rows - 1, screen_columns - 1});
    v.pc.set_cursor(0, 0);
    // Without an interpreter, or with a command line that does not fit,
    // nothing runs; the pause follows all the same.
    auto interpreter = find_comspec(v.pc.environment_block());
    if (fits && interpreter)
        v.pc.execute(*interpreter, std::span<const std::uint8_t>(tail.data(), 5 + n));
    v.pc.print_string(text_bytes(press_any_key_message));
    v.pc.read_key();
    return position;
}

}  // namespace folivex
