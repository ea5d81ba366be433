/*
 * Collects the trace as one string of LF-ended lines, which record appends to and lines() splits
 * again; hex and quoted build pieces of the lines. The first line that does not fit sets a flag
 * that stops all further recording.
 */
#include "pc/model/service_trace.hpp"

#include <cstdio>

namespace folivex {

void ServiceTrace::record(std::string line) {
    if (!on_ || cut_) return;
    // The 1 is the line end: with a limit of 10 and 6 bytes held, a line of 3 characters still
    // fits and one of 4 cuts the trace.
    if (text_.size() + line.size() + 1 > limit_) {
        cut_ = true;
        line = "trace cut: the next line would pass its limit of " + std::to_string(limit_) + " bytes";
    }
    text_ += line;
    text_ += '\n';
    if (after_call) after_call(line);
}

// The views point into text_, so a later record can leave them dangling.
std::vector<std::string_view> ServiceTrace::lines() const {
    std::vector<std::string_view> out;
    std::string_view rest = text_;
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        out.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return out;
}

std::string ServiceTrace::hex(std::uint32_t value, int digits) {
    char s[16];
    std::snprintf(s, sizeof s, "%0*Xh", digits, value);
    return s;
}

std::string ServiceTrace::quoted(std::span<const std::uint8_t> bytes) {
    std::string out = "\"";
    for (std::uint8_t b : bytes) {
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            char s[8];
            std::snprintf(s, sizeof s, "\\x%02X", b);
            out += s;
        }
    }
    return out + '"';
}

std::string ServiceTrace::quoted(std::string_view text) {
    return quoted({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace folivex
