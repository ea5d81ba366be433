#include "pc/terminal/terminal_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "document/code_page_437.hpp"

namespace folivex {

namespace {

using Look = TerminalScreen::Look;

// The VGA's text palette, in PC order.
constexpr std::array<std::uint32_t, 16> vga_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The terminal's colour number for a PC colour: red and blue change places
// (bits 0 and 2), brightness stays in bit 3.
constexpr int ansi_colour(std::uint8_t pc) {
    return (pc & 0x0A) | (pc & 1) << 2 | (pc & 4) >> 2;
}

const std::array<std::string, 256>& glyphs() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int i = 0; i < 256; ++i) t[i] = glyph_utf8(static_cast<std::uint8_t>(i));
        return t;
    }();
    return table;
}

// A cell's look with the parts a blank does not show made the same, so that
// equal looks are cells that look equal.
Look normalised(Look l) {
    if (l.glyph == 0x00) l.glyph = ' ';
    if (l.blank()) {
        l.foreground = Look::any_colour;
        l.bold = false;
    }
    return l;
}

// Renditions as one SGR sequence where they are all plain ones:
// ESC [ 1 m ESC [ 97 m becomes ESC [ 1 ; 97 m.
std::string merged_renditions(const std::string& s) {
    std::string parameters;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "\x1b[") != 0) return s;
        std::size_t end = s.find_first_not_of("0123456789;", i + 2);
        if (end == std::string::npos || s[end] != 'm' || end == i + 2) return s;
        if (!parameters.empty()) parameters += ';';
        parameters.append(s, i + 2, end - i - 2);
        i = end + 1;
    }
    return parameters.empty() ? s : "\x1b[" + parameters + "m";
}

// A look that no cell has: the shadow of a terminal whose contents are not
// known.
constexpr Look unknown_look{0x00, 0, 0, true, true, true};

}  // namespace

TerminalScreen::TerminalScreen(TerminalCapabilities caps, bool monochrome, int terminal_rows,
                               int terminal_columns)
    : caps_(std::move(caps)),
      monochrome_(monochrome),
      terminal_rows_(terminal_rows),
      terminal_columns_(terminal_columns),
      corner_scrolls_(caps_.wraps_at_last_column() && caps_.rmam.empty()),
      shadow_(screen_rows * screen_columns) {
    region_bottom_ = terminal_rows - 1;
    for (int c = 0; c < 16; ++c) {
        foreground_strings_.push_back(colour_string(true, static_cast<std::uint8_t>(c)));
        background_strings_.push_back(colour_string(false, static_cast<std::uint8_t>(c)));
    }
}

void TerminalScreen::resize(int terminal_rows, int terminal_columns) {
    terminal_rows_ = terminal_rows;
    terminal_columns_ = terminal_columns;
    clear_pending_ = true;
    region_top_ = region_bottom_ = -1;  // not known: set again at the clear
}

int TerminalScreen::shown_rows() const { return std::clamp(terminal_rows_, 0, int{screen_rows}); }
int TerminalScreen::shown_columns() const { return std::clamp(terminal_columns_, 0, int{screen_columns}); }

// Looks.

Look TerminalScreen::look_of(std::uint8_t character, std::uint8_t attribute,
                             bool blink_visible) const {
    Look l;
    l.glyph = character;
    if (monochrome_) {
        // The monochrome adapter reads the colours as kinds of display.
        std::uint8_t kind = attribute & 0x77;
        if (kind == 0x00) l.glyph = ' ';  // black on black: nothing shows
        else if (kind == 0x70) l.reverse = true;
        else if ((kind & 0x07) == 0x01) l.underline = true;
        l.bold = (attribute & 0x08) != 0;
    } else {
        l.foreground = attribute & 0x0F;
        l.background = (attribute >> 4) & 0x07;
        if (caps_.colours == TerminalColours::eight && (l.foreground & 0x08)) {
            l.foreground &= 0x07;
            l.bold = true;
        }
    }
    if ((attribute & 0x80) && !blink_visible) l.glyph = ' ';
    return normalised(l);
}

std::string TerminalScreen::colour_string(bool foreground, std::uint8_t colour) const {
    const std::string& set = foreground ? caps_.setaf : caps_.setab;
    switch (caps_.colours) {
    case TerminalColours::none: return {};
    case TerminalColours::eight: return with_parameters(set, ansi_colour(colour & 0x07));
    case TerminalColours::sixteen: return with_parameters(set, ansi_colour(colour));
    case TerminalColours::direct: {
        std::uint32_t rgb = vga_palette[colour];
        char s[32];
        std::snprintf(s, sizeof s, "\x1b[%d;2;%u;%u;%um", foreground ? 38 : 48,
                      unsigned(rgb >> 16), unsigned(rgb >> 8 & 0xFF), unsigned(rgb & 0xFF));
        return s;
    }
    }
    return {};
}

// The pen: the terminal's current rendition.

void TerminalScreen::reset_pen() {
    out_ += caps_.sgr0;
    pen_ = Look{};
    pen_known_ = true;
}

void TerminalScreen::set_pen(const Look& want, std::uint8_t next_foreground) {
    bool bold_matters = !want.blank();
    if (!pen_known_ || (bold_matters && pen_.bold && !want.bold) ||
        (pen_.underline && !want.underline) || (pen_.reverse && !want.reverse) ||
        (want.foreground == Look::default_colour && pen_.foreground != Look::default_colour &&
         bold_matters) ||
        (want.background == Look::default_colour && pen_.background != Look::default_colour))
        reset_pen();
    std::string changes;
    if (want.bold && !pen_.bold) changes += caps_.bold;
    if (want.underline && !pen_.underline) changes += caps_.smul;
    if (want.reverse && !pen_.reverse) changes += caps_.rev;
    if (want.foreground < 16 && want.foreground != pen_.foreground)
        changes += foreground_strings_[want.foreground];
    if (want.background < 16 && want.background != pen_.background)
        changes += background_strings_[want.background];
    // A blank shows no foreground; when the rendition changes anyway, the
    // one that comes next is set in the same sequence.
    if (want.blank() && !changes.empty() && next_foreground < 16 &&
        next_foreground != pen_.foreground) {
        changes = foreground_strings_[next_foreground] + changes;
        pen_.foreground = next_foreground;
    }
    pen_.bold = pen_.bold || want.bold;
    pen_.underline = pen_.underline || want.underline;
    pen_.reverse = pen_.reverse || want.reverse;
    if (want.foreground < 16) pen_.foreground = want.foreground;
    if (want.background < 16) pen_.background = want.background;
    out_ += merged_renditions(changes);
}

// Whether a character written with the pen as it is looks like this.
bool TerminalScreen::pen_draws(const Look& l) const {
    if (!pen_known_ || l.background != pen_.background || l.underline != pen_.underline ||
        l.reverse != pen_.reverse)
        return false;
    return l.blank() || (l.foreground == pen_.foreground && l.bold == pen_.bold);
}

bool TerminalScreen::erasable(const Look& l) const {
    return l.blank() && (caps_.bce || l.background == Look::default_colour);
}

// The cursor.

std::string TerminalScreen::move_string(int row, int column) const {
    if (row == cursor_row_ && column == cursor_column_) return {};
    std::string best = with_parameters(caps_.cup, row, column);
    auto consider = [&](const std::string& s) {
        if (!s.empty() && s.size() < best.size()) best = s;
    };
    // Within the row, from `from`.
    auto across = [&](int from) {
        if (column == 0) return caps_.cr;
        std::string s = with_parameters(caps_.hpa, column);
        if (column > from) {
            std::string right = with_parameters(caps_.cuf, column - from);
            if (s.empty() || (!right.empty() && right.size() < s.size())) s = right;
        }
        return s;
    };
    if (cursor_row_ == row && cursor_column_ >= 0) consider(across(cursor_column_));
    if (std::string down = line_feeds_to(row); !down.empty())
        consider(column == 0 ? down : down + across(0));
    return best;
}

// A carriage return and line feeds that take the cursor to the start of
// `row` below it, or nothing: not past the foot of the scroll region, where
// a line feed would scroll.
std::string TerminalScreen::line_feeds_to(int row) const {
    if (cursor_row_ < 0 || cursor_column_ < 0 || row <= cursor_row_ || row - cursor_row_ > 4 ||
        caps_.cr.empty() || caps_.cud1.empty())
        return {};
    if (cursor_row_ <= region_bottom_ && row > region_bottom_) return {};
    std::string s = caps_.cr;
    for (int r = cursor_row_; r < row; ++r) s += caps_.cud1;
    return s;
}

void TerminalScreen::move_to(int row, int column) {
    out_ += move_string(row, column);
    cursor_row_ = row;
    cursor_column_ = column;
}

// Cells.

void TerminalScreen::put(int row, int column, const Look& l, std::uint8_t next_foreground) {
    // On a terminal that wraps at once, the bottom-right cell is left alone.
    if (corner_scrolls_ && row == terminal_rows_ - 1 && column == terminal_columns_ - 1) return;
    move_to(row, column);
    set_pen(l, next_foreground);
    out_ += glyphs()[l.glyph];
    shadow(row, column) = l;
    // After the last column the cursor waits to wrap: its place is not
    // known until it is set again.
    if (++cursor_column_ >= terminal_columns_) cursor_row_ = cursor_column_ = -1;
}

// `count` cells from `column` on become blanks like `l`: with clr_eol when
// they reach the end of the line, with erase_chars otherwise. The cursor
// stays.
void TerminalScreen::erase(int row, int column, int count, const Look& l, bool to_line_end,
                           std::uint8_t next_foreground) {
    move_to(row, column);
    set_pen(l, next_foreground);
    out_ += to_line_end ? caps_.el : with_parameters(caps_.ech, count);
    for (int c = column; c < column + count; ++c) shadow(row, c) = l;
}

void TerminalScreen::update_row(int row, const Look* want) {
    const int width = shown_columns();
    Look* have = &shadow(row, 0);
    int first = 0;
    while (first < width && want[first] == have[first]) ++first;
    if (first == width) return;
    int last = width - 1;
    while (want[last] == have[last]) --last;

    // The foreground that the next cell that shows one wants, so that a
    // blank can set it along with its background.
    std::array<std::uint8_t, screen_columns + 1> next_foreground;
    next_foreground[width] = Look::any_colour;
    for (int c = width - 1; c >= 0; --c)
        next_foreground[c] = want[c].blank() ? next_foreground[c + 1] : want[c].foreground;

    // Blanks alike from `tail` to the end of the line go with one erase to
    // the end of the line, when one of them is to change.
    int tail = width;
    if (!caps_.el.empty() && erasable(want[width - 1]) &&
        (terminal_columns_ <= screen_columns || want[width - 1].background == Look::default_colour))
        while (tail > 0 && want[tail - 1] == want[width - 1]) --tail;
    bool erase_tail = tail <= last;
    int end_of_cells = erase_tail ? tail - 1 : last;

    // From a row above, line feeds and the cells before `first` written
    // again may cost less than a move.
    if (std::string down = line_feeds_to(row); first > 0 && first <= end_of_cells && !down.empty()) {
        std::size_t bytes = down.size();
        bool rewrite = true;
        for (int k = 0; rewrite && k < first; ++k) {
            rewrite = pen_draws(want[k]);
            bytes += glyphs()[want[k].glyph].size();
        }
        if (rewrite && bytes < move_string(row, first).size()) {
            move_to(row, 0);
            for (int k = 0; k < first; ++k) put(row, k, want[k], next_foreground[k + 1]);
        }
    }

    for (int c = first; c <= end_of_cells;) {
        if (want[c] == have[c]) {
            // A stretch that is already right: rewrite it if that is shorter
            // than moving over it.
            int end = c;
            while (want[end] == have[end]) ++end;
            bool rewrite = row == cursor_row_ && c == cursor_column_;
            std::size_t bytes = 0;
            for (int k = c; rewrite && k < end; ++k) {
                rewrite = pen_draws(want[k]);
                bytes += glyphs()[want[k].glyph].size();
            }
            if (rewrite && bytes <= move_string(row, end).size())
                for (; c < end; ++c) put(row, c, want[c], next_foreground[c + 1]);
            c = end;
            continue;
        }
        if (erasable(want[c]) && !caps_.ech.empty()) {
            int end = c + 1;
            while (end <= end_of_cells && want[end] == want[c]) ++end;
            int count = end - c;
            // About what the move on afterwards costs.
            std::size_t erase_bytes = with_parameters(caps_.ech, count).size() + 4;
            if (erase_bytes < static_cast<std::size_t>(count)) {
                erase(row, c, count, want[c], false, next_foreground[end]);
                c = end;
                continue;
            }
        }
        put(row, c, want[c], next_foreground[c + 1]);
        ++c;
    }
    if (erase_tail) erase(row, tail, width - tail, want[tail], true, Look::any_colour);
}

// Scrolls and clears.

void TerminalScreen::scrolled(Window window, std::uint8_t lines, bool up, std::uint8_t fill) {
    // Replaying is only a saving: past a point the cells are sent instead.
    if (scrolls_.size() >= 64) scrolls_.clear();
    scrolls_.push_back({window, lines, up, fill});
}

void TerminalScreen::cleared(Window w) {
    std::erase_if(scrolls_, [&](const Scroll& s) {
        return s.window.top >= w.top && s.window.bottom <= w.bottom && s.window.left >= w.left &&
               s.window.right <= w.right;
    });
}

// Clears the terminal to the most common blank of the screen to come where
// the terminal fills with the pen's background and is the screen's size, to
// its own blank otherwise.
void TerminalScreen::clear(const std::vector<Look>& want) {
    reset_pen();
    if (region_bottom_ != terminal_rows_ - 1 || region_top_ != 0) set_region(0, terminal_rows_ - 1);
    Look blank = normalised(Look{});
    if (caps_.bce && terminal_rows_ == screen_rows && terminal_columns_ == screen_columns) {
        std::array<int, 9> counts{};  // by background, the terminal's own last
        for (const Look& l : want)
            if (erasable(l)) ++counts[l.background < 8 ? l.background : 8];
        auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
        if (most < 8 && counts[most] > 0) {
            blank.background = static_cast<std::uint8_t>(most);
            set_pen(blank);
        }
    }
    out_ += caps_.clear;
    std::fill(shadow_.begin(), shadow_.end(), caps_.clear.empty() ? unknown_look : blank);
    // Clearing puts the cursor home.
    cursor_row_ = cursor_column_ = caps_.clear.empty() ? -1 : 0;
    scrolls_.clear();
    clear_pending_ = false;
}

void TerminalScreen::set_region(int top, int bottom) {
    out_ += with_parameters(caps_.csr, top, bottom);
    region_top_ = top;
    region_bottom_ = bottom;
    cursor_row_ = cursor_column_ = -1;  // setting the region moves the cursor
}

// Moves the terminal's rows as the viewer moved the window's, when the window
// spans whole rows of the terminal and the terminal can scroll a region.
void TerminalScreen::replay(const Scroll& s) {
    const Window& w = s.window;
    int top = w.top, bottom = std::min<int>(w.bottom, screen_rows - 1);
    int height = bottom - top + 1;
    if (w.left != 0 || w.right < screen_columns - 1 || bottom >= terminal_rows_ || height <= s.lines)
        return;
    const std::string& one = s.up ? caps_.ind : caps_.ri;
    const std::string& many = s.up ? caps_.indn : caps_.rin;
    if (caps_.csr.empty() || (one.empty() && many.empty())) return;

    // The rows brought in take the background of the pen where the terminal
    // fills erased cells with it, and that is worth having only when the
    // terminal's rows are exactly the screen's width; otherwise they come in
    // blank in the terminal's own colours.
    Look opened = look_of(' ', s.fill_attribute, true);
    if (caps_.bce && terminal_columns_ == screen_columns && erasable(opened)) {
        set_pen(opened);
    } else {
        if (!pen_known_ || pen_.background != Look::default_colour || pen_.reverse ||
            pen_.underline)
            reset_pen();
        opened = normalised(Look{});
    }

    // The region stays set for the next scroll; cursor moves do not depend
    // on it, and line feeds are not used at its foot.
    if (region_top_ != top || region_bottom_ != bottom) set_region(top, bottom);
    move_to(s.up ? bottom : top, 0);
    if (s.lines > 1 && !many.empty()) {
        out_ += with_parameters(many, s.lines);
        cursor_row_ = cursor_column_ = -1;
    } else if (!one.empty()) {
        // A line feed at the foot and a reverse index at the head of the
        // region leave the cursor where it stood.
        for (int i = 0; i < s.lines; ++i) out_ += one;
    } else {
        out_ += with_parameters(many, s.lines);
        cursor_row_ = cursor_column_ = -1;
    }

    for (int i = 0; i < height; ++i) {
        int r = s.up ? top + i : bottom - i;
        int from = s.up ? r + s.lines : r - s.lines;
        bool inside = s.up ? from <= bottom : from >= top;
        for (int c = 0; c < screen_columns; ++c) shadow(r, c) = inside ? shadow(from, c) : opened;
    }
}

// Updates.

std::string TerminalScreen::update(VideoMemory video, CursorPosition cursor, bool blink_visible) {
    out_.clear();
    blinking_ = false;
    std::vector<Look> want(screen_rows * screen_columns);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            std::size_t at = static_cast<std::size_t>(r * screen_columns + c) * 2;
            Look& l = want[r * screen_columns + c];
            l = look_of(video[at], video[at + 1], blink_visible);
            // Only a blinking cell that shows something blinks to the eye.
            if ((video[at + 1] & 0x80) && r < shown_rows() && c < shown_columns() &&
                l != look_of(video[at], video[at + 1], !blink_visible))
                blinking_ = true;
        }

    if (clear_pending_) clear(want);
    for (const Scroll& s : scrolls_) replay(s);
    scrolls_.clear();
    for (int r = 0; r < shown_rows(); ++r) update_row(r, &want[r * screen_columns]);

    bool on_screen = cursor.row < shown_rows() && cursor.column < shown_columns();
    if (on_screen) {
        move_to(cursor.row, cursor.column);
        if (cursor_hidden_) out_ += caps_.cnorm;
    } else if (!cursor_hidden_) {
        out_ += caps_.civis;
    }
    cursor_hidden_ = !on_screen;
    return std::move(out_);
}

std::string TerminalScreen::leave() {
    out_.clear();
    if (region_top_ != 0 || region_bottom_ != terminal_rows_ - 1) {
        int row = cursor_row_, column = cursor_column_;
        set_region(0, terminal_rows_ - 1);
        if (row >= 0) move_to(row, column);
    }
    reset_pen();
    // The cursor is shown again only if it was hidden: cnorm may also reset
    // a cursor style the reader chose.
    if (cursor_hidden_) out_ += caps_.cnorm;
    cursor_hidden_ = false;
    return std::move(out_);
}

}  // namespace folivex
