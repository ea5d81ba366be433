// What a real terminal can do, as its terminfo entry says: the strings that
// place the cursor, scroll a region, erase, repeat a character, set colours
// and attributes, and switch its modes, and how it shows colour. The terminal back end writes
// nothing but these (and direct-colour SGR where the terminal takes it).
#pragma once

#include <optional>
#include <string>

namespace folivex {

enum class TerminalColours {
    none,     // no colour capability, or NO_COLOR set: shown as on a monochrome adapter
    eight,    // eight colours: the bright ones as bold
    sixteen,  // sixteen colours: the bright ones as the terminal's bright colours
    direct,   // direct colour: the exact VGA palette
};

struct TerminalCapabilities {
    TerminalColours colours = TerminalColours::sixteen;
    // Flags and strings by their terminfo names; strings are empty where the
    // terminal lacks them, and the parameterised ones are filled in by
    // with_parameters.
    bool bce = false;   // erasing fills with the current background
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ... only when the next character comes

    std::string clear;  // clear the screen, cursor home
    std::string cup;    // cursor to (row, column)
    std::string hpa;    // cursor to (column) in its row
    std::string cuf;    // cursor right (count)
    std::string cr;     // carriage return
    std::string cud1;   // cursor down one row
    std::string csr;    // scroll region (top, bottom)
    std::string ind;    // scroll the region up one line, at its bottom
    std::string ri;     // scroll the region down one line, at its top
    std::string indn;   // scroll up (count)
    std::string rin;    // scroll down (count)
    std::string el;     // erase to the end of the line
    std::string ech;    // erase (count) characters
    std::string sgr0;   // normal rendition
    std::string bold;   // bold
    std::string smul;   // underline
    std::string rev;    // reverse
    std::string setaf;  // foreground (colour)
    std::string setab;  // background (colour)
    std::string rep;    // repeat (character, count)
    std::string civis;  // cursor invisible
    std::string cnorm;  // cursor normal
    std::string smkx;   // keypad transmit mode on
    std::string rmkx;   // ... and off
    std::string smam;   // automatic margins on
    std::string rmam;   // ... and off

    // Writing the last column wraps at once, so the bottom-right cell
    // scrolls the screen, unless the automatic margins are turned off.
    bool wraps_at_last_column() const { return am && !xenl; }
    // Whether the session turns the automatic margins off: where writing
    // the last column would wrap at once and the terminal can.
    bool margins_turned_off() const { return wraps_at_last_column() && !rmam.empty(); }
};

// How the terminal shows colour: NO_COLOR (set and not empty) or fewer than
// eight colours give none; COLORTERM "truecolor" or "24bit" gives direct.
TerminalColours choose_colours(int colour_count, bool has_set_colours, const char* no_color,
                               const char* colorterm);

// The entry of the terminal type for the terminal on `fd`, with the colours
// chosen from NO_COLOR and COLORTERM; nothing when the type is unknown or
// cannot place the cursor, with the reason in `why` when it is given.
std::optional<TerminalCapabilities> read_terminfo(const char* terminal_type, int fd, std::string* why = nullptr);

// A parameterised string filled in, its padding dropped.
std::string with_parameters(const std::string& capability, int first, int second = 0);

}  // namespace folivex
