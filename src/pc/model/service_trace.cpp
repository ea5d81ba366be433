#include "pc/model/service_trace.hpp"

#include <cstdio>

namespace folivex {

void ServiceTrace::record(std::string line) {
    if (!on_ || cut_) return;
    bytes_ += line.size() + 1;
    if (bytes_ > limit_) {
        cut_ = true;
        line = "trace cut: the next line would pass its limit of " + std::to_string(limit_) + " bytes";
    }
    lines_.push_back(std::move(line));
    if (after_call) after_call(lines_.back());
}

std::string ServiceTrace::text() const {
    std::string out;
    for (const auto& line : lines_) out += line + '\n';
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
