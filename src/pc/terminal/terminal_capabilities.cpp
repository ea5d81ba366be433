/*
 * Reads a terminal's terminfo entry into plain strings and flags, and later fills in the
 * parameterised strings. read_terminfo loads the entry, copies out what it needs with delays
 * removed, chooses the colour mode and frees the entry on return. with_parameters then works from
 * the copied strings alone.
 */
#include "pc/terminal/terminal_capabilities.hpp"

#include <cstdlib>
#include <cstring>
#include <iterator>

// Last: terminfo's header defines every capability name as a macro.
#include <curses.h>
#include <term.h>

namespace folivex {

namespace {

// A delay written into a string as $<5> or $<2*/>: modern terminals need
// none, and the back end sends its bytes in one write.
std::string without_padding(const char* s) {
    // "ab$<5>c" becomes "abc". A "$<" with no '>' after it is ordinary text and stays.
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                // The loop's own step then moves past the '>'.
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string string_capability(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
    // capability; both become an empty string.
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return without_padding(s);
}

// tigetflag gives -1 for a name that is no flag, which must not count as true.
bool flag_capability(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

}  // namespace

TerminalColours choose_colours(int colour_count, bool has_set_colours, const char* no_color,
                               const char* colorterm) {
    // The order matters: NO_COLOR wins over everything, and COLORTERM counts only for a terminal
    // that can set at least eight colours. With neither set, 256 colours give sixteen and 8 give
    // eight.
    if (no_color && *no_color) return TerminalColours::none;
    if (!has_set_colours || colour_count < 8) return TerminalColours::none;
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return TerminalColours::direct;
    return colour_count >= 16 ? TerminalColours::sixteen : TerminalColours::eight;
}

std::optional<TerminalCapabilities> read_terminfo(const char* terminal_type, int fd, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // This is checked first because setupterm would look up TERM itself if given a null type.
    if (terminal_type == nullptr || *terminal_type == '\0')
        return refuse("TERM is not set, so the terminal's type is not known");
    std::string type = terminal_type;
    int error = 0;
    // With an error pointer given, setupterm returns on failure; without one it would print a
    // message and end the program.
    if (setupterm(const_cast<char*>(terminal_type), fd, &error) != OK)
        return refuse("the terminal type " + type + " is not in the terminfo database");
    // Everything is copied out; filling in parameters needs no entry.
    struct Release {
        // This runs on every return from here on, including the refusal below, and detaches the
        // entry before freeing it.
        ~Release() { del_curterm(set_curterm(nullptr)); }
    } release;
    TerminalCapabilities t;
    t.cup = string_capability("cup");
    // The cursor position string is the only one required; the others may be empty, and the code
    // that uses them has to check.
    if (t.cup.empty()) return refuse("the terminal type " + type + " cannot place the cursor");
    t.bce = flag_capability("bce");
    t.am = flag_capability("am");
    t.xenl = flag_capability("xenl");
    std::string TerminalCapabilities::*strings[] = {
        &TerminalCapabilities::clear, &TerminalCapabilities::hpa,   &TerminalCapabilities::cuf,
        &TerminalCapabilities::cr,    &TerminalCapabilities::cud1,  &TerminalCapabilities::csr,
        &TerminalCapabilities::ind,   &TerminalCapabilities::ri,    &TerminalCapabilities::indn,
        &TerminalCapabilities::rin,   &TerminalCapabilities::el,    &TerminalCapabilities::ech,
        &TerminalCapabilities::sgr0,  &TerminalCapabilities::bold,  &TerminalCapabilities::smul,
        &TerminalCapabilities::rev,   &TerminalCapabilities::setaf, &TerminalCapabilities::setab,
        &TerminalCapabilities::civis, &TerminalCapabilities::cnorm, &TerminalCapabilities::smkx,
        &TerminalCapabilities::rmkx,  &TerminalCapabilities::smam,  &TerminalCapabilities::rmam,
        &TerminalCapabilities::rep,
    };
    // These names pair with the members above by position. The assertion below catches a
    // difference in length but not in order, so a new capability must go into the same place in
    // both lists.
    const char* names[] = {"clear", "hpa",  "cuf",   "cr",    "cud1",  "csr",   "ind",  "ri",
                           "indn",  "rin",  "el",    "ech",   "sgr0",  "bold",  "smul", "rev",
                           "setaf", "setab", "civis", "cnorm", "smkx", "rmkx", "smam", "rmam",
                           "rep"};
    static_assert(std::size(strings) == std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) t.*strings[i] = string_capability(names[i]);
    // A missing colour count comes back negative and so falls under the limit of eight.
    int colour_count = tigetnum(const_cast<char*>("colors"));
    t.colours = choose_colours(colour_count,
                               !t.setaf.empty() && !t.setab.empty(),
                               std::getenv("NO_COLOR"), std::getenv("COLORTERM"));
    return t;
}

std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    // For a cup of ESC [ %i%p1%d;%p2%d H, the values 4 and 9 give ESC [5;10H, since %i turns
    // counting from 0 into counting from 1. The result lies in the library's own buffer, so it is
    // copied before another call can overwrite it.
    const char* s = tiparm(capability.c_str(), first, second);
    return s ? without_padding(s) : std::string{};
}

}  // namespace folivex
