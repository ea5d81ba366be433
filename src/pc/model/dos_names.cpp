/*
 * Works on the text of names a DOS program passes and turns them into a printer number, a name for
 * the working folder or a full path. The functions share no state and look at nothing on disk. The
 * working folder check turns away a name that does not fit 8.3, while the full form cuts each part
 * down until it does.
 */
#include "pc/model/dos_names.hpp"

#include <array>
#include <cctype>
#include <vector>

namespace folivex {

namespace {

std::string upper(std::string_view s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Letters, digits and the punctuation DOS allows in a name.
bool name_character(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Callers pass the part before the dot, so CON.TXT is refused just as CON is.
bool device_name(std::string_view base) {
    static constexpr std::array<std::string_view, 13> devices = {
        "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$",
        "CONFIG$"};
    std::string b = upper(base);
    for (auto d : devices)
        if (b == d) return true;
    return false;
}

}  // namespace

int printer_of(std::string_view name) {
    std::string u = upper(name);
    // The colon goes first, then the extension: lpt1: and LPT1.TXT both come down to LPT1.
    if (!u.empty() && u.back() == ':') u.pop_back();
    // As DOS takes device names: whatever extension follows, the name is the device's.
    u = u.substr(0, u.find('.'));
    if (u == "LPT1" || u == "PRN") return 1;
    if (u == "LPT2") return 2;
    return 0;
}

std::optional<std::string> working_folder_name(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':') {
        if (name[0] != 'C' && name[0] != 'c') return std::nullopt;
        name.remove_prefix(2);
    }
    // A second dot lands in the extension and is no name character, so A.B.C fails; "." and ".."
    // fail for their empty base.
    auto dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return std::nullopt;
    for (std::string_view part : {base, extension})
        for (char c : part)
            if (!name_character(c)) return std::nullopt;
    if (device_name(base)) return std::nullopt;
    // "NAME." is NAME.
    return std::string(extension.empty() ? base : name);
}

std::optional<std::string> true_name(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') {
        if (name[0] != 'C' && name[0] != 'c') return std::nullopt;
        name.remove_prefix(2);
    }
    // For sub/../readme.text the parts are SUB, dropped again by the "..", then README.TEX, which
    // gives C:\README.TEX.
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = name.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = name.size();
        std::string part = upper(name.substr(at, end - at));
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        auto dot = part.find('.');
        // Without a dot the position is npos, so the minimum is 8.
        std::string base = part.substr(0, std::min<std::size_t>(dot, 8));
        std::string extension = dot == std::string::npos ? "" : part.substr(dot + 1, 3);
        parts.push_back(extension.empty() ? base : base + '.' + extension);
    }
    std::string full = "C:";
    for (const auto& part : parts) full += '\\' + part;
    // Only the bare root needs a backslash of its own.
    if (parts.empty()) full += '\\';
    if (full.size() > 127) return std::nullopt;
    return full;
}

}  // namespace folivex
