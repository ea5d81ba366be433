// A small terminal for tests of the terminal back end: it takes the bytes an
// xterm-like terminal is sent (the capability strings of xterm_capabilities)
// and keeps what each cell shows, where the cursor is, and how often a byte
// it does not understand came. Writing past the last column wraps as xterm
// does (or at once, or not at all, as terminals of other entries do), so a
// cursor placed wrongly shows in the cells. expect_shows checks one cell
// against the PC cell it should show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal/terminal_capabilities.hpp"
#include "base/code_page_437.hpp"
#include "pc/terminal/terminal_screen.hpp"

namespace folivex::testing {

// xterm-256color's strings, as its terminfo entry gives them.
inline TerminalCapabilities xterm_capabilities(TerminalColours colours = TerminalColours::sixteen,
                                               bool bce = true) {
    TerminalCapabilities t;
    t.colours = colours;
    t.bce = bce;
    t.am = true;
    t.xenl = true;
    t.clear = "\x1b[H\x1b[2J";
    t.cup = "\x1b[%i%p1%d;%p2%dH";
    t.hpa = "\x1b[%i%p1%dG";
    t.cuf = "\x1b[%p1%dC";
    t.cr = "\r";
    t.cud1 = "\n";
    t.csr = "\x1b[%i%p1%d;%p2%dr";
    t.ind = "\n";
    t.ri = "\x1bM";
    t.indn = "\x1b[%p1%dS";
    t.rin = "\x1b[%p1%dT";
    t.el = "\x1b[K";
    // Without bce there is no ech either, so code under test has to manage with an empty string.
    t.ech = bce ? "\x1b[%p1%dX" : "";
    // The model skips the character set part and takes the CSI m, which has no parameters, as a
    // full reset of the pen.
    t.sgr0 = "\x1b(B\x1b[m";
    t.bold = "\x1b[1m";
    t.smul = "\x1b[4m";
    t.rev = "\x1b[7m";
    // Three ranges: colour 3 gives 33, colour 12 gives 94, colour 200 gives 38;5;200.
    t.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    t.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    t.civis = "\x1b[?25l";
    t.cnorm = "\x1b[?12l\x1b[?25h";
    t.smkx = "\x1b[?1h\x1b=";
    t.rmkx = "\x1b[?1l\x1b>";
    t.smam = "\x1b[?7h";
    t.rmam = "\x1b[?7l";
    // Prints the character once, then asks for count - 1 repeats: x with 5 sends x and CSI 4 b,
    // filling five cells. The count must be at least 2, since a repeat of 0 is taken as 1.
    t.rep = "%p1%c\x1b[%p2%{1}%-%db";
    return t;
}

// How the last column wraps: on the next character (xterm), at once, or
// never (automatic margins off, or none).
enum class ModelWrap { pending, at_once, none };

// One cell as displayed, and also the pen, whose glyph is replaced on each write. Colours are in
// the terminal's numbering, not the PC's.
struct ModelCell {
    // Lies outside the palette, so an unset colour stays distinct from black, which is 0.
    static constexpr int default_colour = -1;
    std::string glyph = " ";
    int foreground = default_colour;  // 0 to 255, or 0x1000000 | RGB for direct colour
    int background = default_colour;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
};

// Feed it output, then read the cells and cursor back. No partial sequence is carried from one
// feed to the next, so an escape sequence or UTF-8 character must arrive whole in one call.
class TerminalModel {
public:
    // Starts with blank cells in default colours, the cursor at the top left and the whole screen
    // as scroll region. Both sizes must be at least 1.
    TerminalModel(int rows, int columns, bool bce = true, ModelWrap wrap = ModelWrap::pending)
        : rows_(rows), columns_(columns), bce_(bce), wrap_(wrap), cells_(rows * columns), bottom_(rows - 1) {}

    // Row and column count from 0 and are not range checked.
    const ModelCell& at(int row, int column) const { return cells_[row * columns_ + column]; }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    int not_understood() const { return not_understood_; }
    std::string glyph_row(int row) const {
        std::string s;
        for (int c = 0; c < columns_; ++c) s += at(row, c).glyph;
        return s;
    }

    // take returns the index after what it consumed, which is past i each time, so the loop ends;
    // it may lie beyond the end of the bytes.
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = take(bytes, i);
    }

private:
    ModelCell& cell(int r, int c) { return cells_[r * columns_ + c]; }

    // With bce a cleared cell keeps the pen's background but none of its other attributes, so
    // clearing under a reverse or underlined pen leaves plain blanks.
    ModelCell erased() const {
        ModelCell e;
        if (bce_) e.background = pen_.background;
        return e;
    }

    // Both margins are inclusive. Rows are copied from the top down so that each is read before it
    // is overwritten; scroll_down goes the other way for the same reason.
    void scroll_up(int top, int bottom, int n) {
        for (int k = 0; k < n; ++k) {
            for (int r = top; r < bottom; ++r)
                for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r + 1, c);
            for (int c = 0; c < columns_; ++c) cell(bottom, c) = erased();
        }
    }
    void scroll_down(int top, int bottom, int n) {
        for (int k = 0; k < n; ++k) {
            for (int r = bottom; r > top; --r)
                for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r - 1, c);
            for (int c = 0; c < columns_; ++c) cell(top, c) = erased();
        }
    }
    // Scrolls only on the bottom margin. Below the region the cursor moves down until the last row
    // and then stays. The column is left alone.
    void line_feed() {
        if (row_ == bottom_) scroll_up(top_, bottom_, 1);
        else if (row_ < rows_ - 1) ++row_;
    }

    // A wrap left pending by the last column is carried out here, before the new glyph. With 80
    // columns, the 80th glyph leaves the cursor in column 79 and the 81st lands in column 0 of the
    // next row. With at_once the 80th glyph itself moves on, scrolling if on the bottom margin;
    // with none, further glyphs overwrite column 79.
    void put(const std::string& glyph) {
        if (wrap_pending_) {
            wrap_pending_ = false;
            column_ = 0;
            line_feed();
        }
        ModelCell& c = cell(row_, column_);
        c = pen_;
        c.glyph = glyph;
        last_glyph_ = glyph;
        if (column_ < columns_ - 1) {
            ++column_;
        } else if (wrap_ == ModelWrap::pending) {
            wrap_pending_ = true;
        } else if (wrap_ == ModelWrap::at_once) {
            column_ = 0;
            line_feed();
        }
    }

    // Takes positions from 0 and clamps them to the screen. Dropping the pending wrap makes the
    // next glyph land at the new position rather than a row further down.
    void move(int row, int column) {
        row_ = std::clamp(row, 0, rows_ - 1);
        column_ = std::clamp(column, 0, columns_ - 1);
        wrap_pending_ = false;
    }

    // Parameters apply from left to right, so 0;1 resets and then sets bold. An empty list is a
    // reset, like 0.
    void sgr(const std::vector<int>& p) {
        if (p.empty()) {
            pen_ = ModelCell{};
            return;
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) pen_ = ModelCell{};
            else if (v == 1) pen_.bold = true;
            else if (v == 4) pen_.underline = true;
            else if (v == 5) pen_.blink = true;
            else if (v == 7) pen_.reverse = true;
            else if (v >= 30 && v <= 37) pen_.foreground = v - 30;
            else if (v >= 40 && v <= 47) pen_.background = v - 40;
            else if (v >= 90 && v <= 97) pen_.foreground = v - 90 + 8;
            else if (v >= 100 && v <= 107) pen_.background = v - 100 + 8;
            else if (v == 39) pen_.foreground = ModelCell::default_colour;
            else if (v == 49) pen_.background = ModelCell::default_colour;
            else if ((v == 38 || v == 48) && i + 1 < p.size()) {
                // 38;5;200 stores 200, and 38;2;255;128;0 stores 0x1FF8000. Bit 24 keeps direct
                // black apart from palette entry 0. Skipping the operands stops them from being
                // read as attributes of their own.
                int& target = v == 38 ? pen_.foreground : pen_.background;
                if (p[i + 1] == 5 && i + 2 < p.size()) {
                    target = p[i + 2];
                    i += 2;
                } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                    target = 0x1000000 | p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
                    i += 4;
                } else {
                    ++not_understood_;
                }
            } else {
                ++not_understood_;
            }
        }
    }

    void csi(char final_byte, const std::vector<int>& p, bool is_private) {
        // A missing parameter and an explicit 0 both give the fallback.
        auto arg = [&](std::size_t i, int fallback) {
            return i < p.size() && p[i] != 0 ? p[i] : fallback;
        };
        // Of the private modes only 25, cursor visibility, has an effect; the others pass without
        // being counted as not understood.
        if (is_private) {
            if (final_byte == 'l' || final_byte == 'h')
                for (int v : p)
                    if (v == 25) cursor_visible_ = final_byte == 'h';
            return;  // keypad, cursor keys, margins, blink of the cursor
        }
        switch (final_byte) {
        // Positions arrive counted from 1: CSI 24;1 H goes to row 23, column 0.
        case 'H': move(arg(0, 1) - 1, arg(1, 1) - 1); break;
        case 'G': move(row_, arg(0, 1) - 1); break;
        case 'C': move(row_, column_ + arg(0, 1)); break;
        case 'K':
            for (int c = column_; c < columns_; ++c) cell(row_, c) = erased();
            wrap_pending_ = false;
            break;
        case 'X':
            // Erases without moving the cursor, and stops at the right edge however large the
            // count.
            for (int c = column_; c < std::min(columns_, column_ + arg(0, 1)); ++c)
                cell(row_, c) = erased();
            wrap_pending_ = false;
            break;
        // Clears the screen but leaves the cursor where it is, which is why the clear string sends
        // CSI H as well.
        case 'J':
            if (arg(0, 0) == 2)
                for (auto& c : cells_) c = erased();
            else
                ++not_understood_;
            break;
        case 'r':
            // Margins are stored from 0, and without parameters the region is the whole screen
            // again. Setting it homes the cursor, so a position set earlier is lost.
            top_ = arg(0, 1) - 1;
            bottom_ = arg(1, rows_) - 1;
            move(0, 0);
            break;
        case 'S': scroll_up(top_, bottom_, arg(0, 1)); break;
        case 'T': scroll_down(top_, bottom_, arg(0, 1)); break;
        case 'm': sgr(p); break;
        case 'b':
            // Goes through put, so repeats use the current pen and wrap like typed text. Nothing
            // happens before a first glyph has been written.
            for (int n = 0; n < arg(0, 1) && !last_glyph_.empty(); ++n) put(last_glyph_);
            break;
        default: ++not_understood_;
        }
    }

    // Consumes one glyph, control character or escape sequence starting at i. A sequence cut off
    // by the end of the bytes counts once as not understood and uses up the rest.
    std::size_t take(std::string_view b, std::size_t i) {
        unsigned char ch = static_cast<unsigned char>(b[i]);
        if (ch == 0x1B) {
            if (i + 1 >= b.size()) return ++not_understood_, b.size();
            char next = b[i + 1];
            if (next == '[') {
                std::size_t j = i + 2;
                bool is_private = j < b.size() && b[j] == '?';
                if (is_private) ++j;
                std::vector<int> p;
                int value = 0;
                bool any = false;
                for (; j < b.size(); ++j) {
                    char c = b[j];
                    if (c >= '0' && c <= '9') {
                        value = value * 10 + (c - '0');
                        any = true;
                    } else if (c == ';') {
                        p.push_back(value);
                        value = 0;
                        any = false;
                    } else {
                        // Keeps CSI m as an empty list, while a trailing semicolon adds a 0: CSI
                        // 5; H gives 5 and 0.
                        if (any || !p.empty()) p.push_back(value);
                        csi(c, p, is_private);
                        return j + 1;
                    }
                }
                return ++not_understood_, b.size();
            }
            if (next == 'M') {
                // Mirror of line_feed: on the top margin the region scrolls down, elsewhere the
                // cursor goes up until row 0.
                if (row_ == top_) scroll_down(top_, bottom_, 1);
                else if (row_ > 0) --row_;
                return i + 2;
            }
            if (next == '(') return i + 3;               // character set
            if (next == '=' || next == '>') return i + 2;  // keypad
            ++not_understood_;
            return i + 2;
        }
        if (ch == '\r') {
            column_ = 0;
            wrap_pending_ = false;
            return i + 1;
        }
        if (ch == '\n') {
            // Cleared first, so a line feed after a full row moves down one row, not two.
            wrap_pending_ = false;
            line_feed();
            return i + 1;
        }
        if (ch == 0x0F) return i + 1;  // shift in
        if (ch < 0x20 || ch == 0x7F) {
            ++not_understood_;
            return i + 1;
        }
        // The lead byte alone gives the length: C3h means two bytes. Whatever the length, the
        // glyph takes one cell.
        std::size_t length = ch < 0x80 ? 1 : ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
        put(std::string(b.substr(i, length)));
        return i + length;
    }

    int rows_, columns_;
    bool bce_;
    ModelWrap wrap_;
    std::string last_glyph_;
    std::vector<ModelCell> cells_;
    ModelCell pen_;
    int row_ = 0, column_ = 0;
    bool wrap_pending_ = false;
    // Scroll region, first and last row inclusive, counted from 0.
    int top_ = 0, bottom_;
    bool cursor_visible_ = true;
    int not_understood_ = 0;
};

// What a terminal cell should show for a PC cell, in the model's terms.
inline void expect_shows(const ModelCell& got, std::uint8_t character, std::uint8_t attribute,
                  TerminalColours colours, bool monochrome, const std::string& where) {
    // PC colours have blue in bit 0 and red in bit 2, terminals the reverse, so 1 and 4 swap, as
    // do 3 and 6.
    constexpr int terminal_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::uint8_t shown = character == 0 ? ' ' : character;
    bool underline = false, reverse = false, bold = false;
    int foreground = ModelCell::default_colour, background = ModelCell::default_colour;
    if (monochrome) {
        // Masks out intensity and blink. 00h and 08h show a blank, 70h reverse, and 01h underline;
        // 09h is underlined and bold. Both colours stay at the default.
        int kind = attribute & 0x77;
        if (kind == 0) shown = ' ';
        reverse = kind == 0x70;
        underline = !reverse && (kind & 7) == 1;
        bold = attribute & 8;
    } else {
        int fg = attribute & 15, bg = attribute >> 4 & 7;
        // Attribute 1Eh expects foreground 11 (6 maps to 3, plus 8) on background 4. With eight
        // colours it is foreground 3 and bold instead. Bit 7 of the attribute is left out of the
        // background.
        foreground = terminal_order[fg & 7] + (colours == TerminalColours::eight ? 0 : fg & 8);
        bold = colours == TerminalColours::eight && (fg & 8);
        background = terminal_order[bg];
    }
    EXPECT_EQ(got.glyph, glyph_utf8(shown)) << where;
    EXPECT_EQ(got.background, background) << where;
    EXPECT_EQ(got.underline, underline) << where;
    EXPECT_EQ(got.reverse, reverse) << where;
    // A plain blank shows neither foreground nor bold, so the back end may leave any value there.
    if (shown != ' ' || underline || reverse) {
        EXPECT_EQ(got.foreground, foreground) << where;
        EXPECT_EQ(got.bold, bold) << where;
    }
}

}  // namespace folivex::testing
