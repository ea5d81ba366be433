#include "pc/terminal/terminal_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "base/code_page_437.hpp"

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
// ESC [ 1 m ESC [ 97 m becomes ESC [ 1 ; 97 m, and ESC [ m ESC [ 44 m
// becomes ESC [ 0 ; 44 m.
std::string merged_renditions(const std::string& s) {
    std::string parameters;
    int sequences = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "\x1b[") != 0) return s;
        std::size_t end = s.find_first_not_of("0123456789;", i + 2);
        if (end == std::string::npos || s[end] != 'm') return s;
        if (!parameters.empty()) parameters += ';';
        parameters += end == i + 2 ? std::string("0") : s.substr(i + 2, end - i - 2);
        ++sequences;
        i = end + 1;
    }
    return sequences < 2 ? s : "\x1b[" + parameters + "m";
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
      corner_scrolls_(caps_.wraps_at_last_column() && !caps_.margins_turned_off()),
      shadow_(screen_rows * screen_columns) {
    region_bottom_ = terminal_rows - 1;
    // sgr0 as a plain SGR (ESC [ m or ESC [ 0 m) among character set resets
    // (SI, ESC ( B).
    for (const char* plain : {"\x1b[0m", "\x1b[m"}) {
        auto at = caps_.sgr0.find(plain);
        if (at == std::string::npos) continue;
        std::string charset = caps_.sgr0, rest;
        charset.erase(at, std::strlen(plain));
        rest = charset;
        for (const char* reset : {"\x1b(B", "\x0f"})
            if (auto k = rest.find(reset); k != std::string::npos) rest.erase(k, std::strlen(reset));
        if (rest.empty()) {
            plain_reset_ = plain;
            charset_reset_ = charset;
        }
        break;
    }
    // A repeat is usable when it is the character itself and then a
    // sequence that does not depend on it, so that a glyph of any length
    // can stand before that sequence.
    std::string x = with_parameters(caps_.rep, 'x', 9), y = with_parameters(caps_.rep, 'y', 9);
    repeats_ = x.size() > 1 && x[0] == 'x' && y[0] == 'y' && x.compare(1, x.npos, y, 1) == 0;
}

void TerminalScreen::resize(int terminal_rows, int terminal_columns) {
    terminal_rows_ = terminal_rows;
    terminal_columns_ = terminal_columns;
    clear_pending_ = true;
    region_top_ = region_bottom_ = -1;  // not known: set again at the clear
    charset_known_ = false;             // a program may have changed it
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

const std::string& TerminalScreen::filled(const std::string& capability, int first, int second) const {
    auto [at, added] = filled_.try_emplace(Filled{&capability, first, second});
    if (added) at->second = with_parameters(capability, first, second);
    return at->second;
}

std::size_t TerminalScreen::FilledHash::operator()(const Filled& f) const {
    return std::hash<const void*>()(f.capability) ^ static_cast<std::size_t>(f.first) * 0x9E3779B97F4A7C15u ^
           static_cast<std::size_t>(f.second) << 20;
}

const std::string& TerminalScreen::colour_string(bool foreground, std::uint8_t colour) const {
    auto& known = (foreground ? foreground_strings_ : background_strings_)[colour];
    if (!known) known = make_colour_string(foreground, colour);
    return *known;
}

std::string TerminalScreen::make_colour_string(bool foreground, std::uint8_t colour) const {
    const std::string& set = foreground ? caps_.setaf : caps_.setab;
    switch (caps_.colours) {
    case TerminalColours::none: return {};
    case TerminalColours::eight: return filled(set, ansi_colour(colour & 0x07));
    case TerminalColours::sixteen: return filled(set, ansi_colour(colour));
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
    charset_known_ = true;
}

void TerminalScreen::set_pen(const Look& want, const Look* next) {
    bool bold_matters = !want.blank();
    std::string changes;
    if (!pen_known_ || (bold_matters && pen_.bold && !want.bold) ||
        (pen_.underline && !want.underline) || (pen_.reverse && !want.reverse) ||
        (want.foreground == Look::default_colour && pen_.foreground != Look::default_colour &&
         bold_matters) ||
        (want.background == Look::default_colour && pen_.background != Look::default_colour)) {
        // The plain reset merges with what follows; the full one goes
        // alone, as the entry gives it.
        if (plain_reset_.empty() || !charset_known_) {
            reset_pen();
        } else {
            changes = plain_reset_;
            pen_ = Look{};
            pen_known_ = true;
        }
    }
    if (want.bold && !pen_.bold) changes += caps_.bold;
    if (want.underline && !pen_.underline) changes += caps_.smul;
    if (want.reverse && !pen_.reverse) changes += caps_.rev;
    if (want.foreground < 16 && want.foreground != pen_.foreground)
        changes += colour_string(true, want.foreground);
    if (want.background < 16 && want.background != pen_.background)
        changes += colour_string(false, want.background);
    pen_.bold = pen_.bold || want.bold;
    pen_.underline = pen_.underline || want.underline;
    pen_.reverse = pen_.reverse || want.reverse;
    if (want.foreground < 16) pen_.foreground = want.foreground;
    if (want.background < 16) pen_.background = want.background;
    // A blank shows no foreground and no bold; when the rendition changes
    // anyway, those the next cell wants are set in the same sequence.
    if (want.blank() && !changes.empty() && next && !next->underline && !next->reverse) {
        if (next->foreground < 16 && next->foreground != pen_.foreground) {
            changes += colour_string(true, next->foreground);
            pen_.foreground = next->foreground;
        }
        if (next->bold && !pen_.bold) {
            changes += caps_.bold;
            pen_.bold = true;
        }
    }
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
    std::string best = filled(caps_.cup, row, column);
    auto consider = [&](const std::string& s) {
        if (!s.empty() && s.size() < best.size()) best = s;
    };
    // Within the row, from `from`.
    auto across = [&](int from) {
        if (column == 0) return caps_.cr;
        std::string s = filled(caps_.hpa, column);
        if (column > from) {
            std::string right = filled(caps_.cuf, column - from);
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
// a line feed would scroll. A carriage return also ends a wait to wrap.
std::string TerminalScreen::line_feeds_to(int row) const {
    if (cursor_row_ < 0 || cursor_column_ < 0 || row <= cursor_row_ || row - cursor_row_ > 4 ||
        caps_.cr.empty() || caps_.cud1.empty())
        return {};
    if (cursor_row_ <= region_bottom_ && row > region_bottom_) return {};
    std::string s = caps_.cr;
    for (int r = cursor_row_; r < row; ++r) s += caps_.cud1;
    return s;
}

bool TerminalScreen::wraps_to(int row, int column) const {
    return wrap_pending() && column == 0 && row == cursor_row_ + 1 && cursor_row_ != region_bottom_ &&
           row < terminal_rows_;
}

void TerminalScreen::move_to(int row, int column) {
    out_ += move_string(row, column);
    cursor_row_ = row;
    cursor_column_ = column;
}

void TerminalScreen::passed_last_column() {
    if (caps_.am && caps_.xenl) cursor_column_ = terminal_columns_;  // waits for the next character
    else if (!caps_.am || caps_.margins_turned_off()) cursor_column_ = terminal_columns_ - 1;
    else cursor_row_ = cursor_column_ = -1;  // wrapped, and perhaps scrolled
}

std::string TerminalScreen::repeat_tail(int count) const {
    if (!repeats_) return {};
    return filled(caps_.rep, 'x', count).substr(1);
}

// Cells.

void TerminalScreen::put(int row, int column, const Look& l, const Look* next) {
    // On a terminal that wraps at once, the bottom-right cell is left alone,
    // and the last column of a scroll region's foot is written with the
    // region made whole.
    if (corner_scrolls_ && column == terminal_columns_ - 1) {
        if (row == terminal_rows_ - 1) return;
        if (row == region_bottom_) set_region(0, terminal_rows_ - 1);
    }
    // A character after one in the last column goes to the next row by
    // itself. A change of rendition comes first, and then the cursor is
    // moved as well: not every terminal keeps waiting to wrap across one.
    if (wraps_to(row, column)) {
        std::size_t before = out_.size();
        set_pen(l, next);
        if (out_.size() != before) out_ += move_string(row, column);
        cursor_row_ = row;
        cursor_column_ = column;
    } else {
        move_to(row, column);
        set_pen(l, next);
    }
    out_ += glyphs()[l.glyph];
    shadow(row, column) = l;
    if (++cursor_column_ >= terminal_columns_) passed_last_column();
}

void TerminalScreen::put_repeated(int row, int column, int count, const Look& l, const Look* next) {
    put(row, column, l, next);
    out_ += repeat_tail(count);
    for (int c = column + 1; c < column + count; ++c) shadow(row, c) = l;
    cursor_column_ += count - 1;
    if (cursor_column_ >= terminal_columns_) passed_last_column();
}

// `count` cells from `column` on become blanks like `l`: with clr_eol when
// they reach the end of the line, with erase_chars otherwise. The cursor
// stays.
void TerminalScreen::erase(int row, int column, int count, const Look& l, bool to_line_end,
                           const Look* next) {
    move_to(row, column);
    set_pen(l, next);
    out_ += to_line_end ? caps_.el : filled(caps_.ech, count);
    for (int c = column; c < column + count; ++c) shadow(row, c) = l;
}

// The row drawn two ways, and the shorter kept: as draw_row draws it, and
// with the row first erased to its end from the first cell to change that
// looks like the blanks at its end, which then need not be moved over.
void TerminalScreen::update_row(int row, const Look* want) {
    const int width = shown_columns();
    const Look* have = &shadow(row, 0);
    int first = 0;
    while (first < width && want[first] == have[first]) ++first;
    if (first == width) return;

    const Look& tail = want[width - 1];
    int from = first;
    while (from < width && !(want[from] == tail && want[from] != have[from])) ++from;
    bool may_erase_first = from < width - 1 && erasable(tail) && !caps_.el.empty() &&
                           (terminal_columns_ <= screen_columns || tail.background == Look::default_colour);
    if (!may_erase_first) return draw_row(row, want);

    RowState before = row_state(row);
    draw_row(row, want);
    std::string drawn = out_.substr(before.sent);
    RowState after = row_state(row);
    set_row_state(row, before);
    int shown = from;
    while (shown < width && want[shown].blank()) ++shown;
    erase(row, from, width - from, tail, true, shown < width ? &want[shown] : nullptr);
    draw_row(row, want);
    if (out_.size() - before.sent >= drawn.size()) {
        out_.resize(before.sent);
        out_ += drawn;
        set_row_state(row, after);
    }
}

TerminalScreen::RowState TerminalScreen::row_state(int row) {
    RowState s{out_.size(), cursor_row_, cursor_column_, region_top_, region_bottom_, pen_, pen_known_,
               charset_known_, {}};
    std::copy_n(&shadow(row, 0), screen_columns, s.cells.begin());
    return s;
}

void TerminalScreen::set_row_state(int row, const RowState& s) {
    out_.resize(s.sent);
    cursor_row_ = s.cursor_row;
    cursor_column_ = s.cursor_column;
    region_top_ = s.region_top;
    region_bottom_ = s.region_bottom;
    pen_ = s.pen;
    pen_known_ = s.pen_known;
    charset_known_ = s.charset_known;
    std::copy(s.cells.begin(), s.cells.end(), &shadow(row, 0));
}

void TerminalScreen::draw_row(int row, const Look* want) {
    const int width = shown_columns();
    Look* have = &shadow(row, 0);
    int first = 0;
    while (first < width && want[first] == have[first]) ++first;
    if (first == width) return;
    int last = width - 1;
    while (want[last] == have[last]) --last;

    // The next cell from each on that shows a foreground, so that a blank
    // can set its rendition along with the blank's background.
    std::array<int, screen_columns + 1> next_shown;
    next_shown[width] = width;
    for (int c = width - 1; c >= 0; --c) next_shown[c] = want[c].blank() ? next_shown[c + 1] : c;
    auto next = [&](int c) { return next_shown[c] < width ? &want[next_shown[c]] : nullptr; };

    // Blanks alike from `tail` to the end of the line go with one erase to
    // the end of the line, when one of them is to change.
    int tail = width;
    if (!caps_.el.empty() && erasable(want[width - 1]) &&
        (terminal_columns_ <= screen_columns || want[width - 1].background == Look::default_colour))
        while (tail > 0 && want[tail - 1] == want[width - 1]) --tail;
    bool erase_tail = tail <= last;
    int end_of_cells = erase_tail ? tail - 1 : last;

    // From a row above, the terminal's wrap or line feeds and the cells
    // before `first` written again may cost less than a move.
    std::string down = line_feeds_to(row);
    bool wraps = wraps_to(row, 0);
    if (first > 0 && first <= end_of_cells && (wraps || !down.empty())) {
        std::size_t bytes = wraps ? 0 : down.size();
        bool rewrite = true;
        for (int k = 0; rewrite && k < first; ++k) {
            rewrite = pen_draws(want[k]);
            bytes += glyphs()[want[k].glyph].size();
        }
        if (rewrite && bytes < move_string(row, first).size()) {
            if (!wraps) move_to(row, 0);
            for (int k = 0; k < first; ++k) put(row, k, want[k], next(k + 1));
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
                for (; c < end; ++c) put(row, c, want[c], next(c + 1));
            c = end;
            continue;
        }
        // A run of one look: erased, or one glyph and the terminal's repeat.
        int end = c + 1;
        while (end <= end_of_cells && want[end] == want[c]) ++end;
        int count = end - c;
        if (erasable(want[c]) && !caps_.ech.empty()) {
            // About what the move on afterwards costs.
            std::size_t erase_bytes = filled(caps_.ech, count).size() + 4;
            if (erase_bytes < static_cast<std::size_t>(count)) {
                erase(row, c, count, want[c], false, next(end));
                c = end;
                continue;
            }
        }
        // Where writing the last column may scroll, that cell is written
        // alone.
        if (corner_scrolls_ && end == terminal_columns_) --end, --count;
        if (count > 1 && repeats_ &&
            repeat_tail(count).size() < static_cast<std::size_t>(count - 1) * glyphs()[want[c].glyph].size()) {
            put_repeated(row, c, count, want[c], next(end));
            c = end;
            continue;
        }
        put(row, c, want[c], next(c + 1));
        ++c;
    }
    if (erase_tail) erase(row, tail, width - tail, want[tail], true);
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
    Look blank = normalised(Look{});
    if (caps_.bce && terminal_rows_ == screen_rows && terminal_columns_ == screen_columns) {
        std::array<int, 9> counts{};  // by background, the terminal's own last
        for (const Look& l : want)
            if (erasable(l)) ++counts[l.background < 8 ? l.background : 8];
        auto most = std::max_element(counts.begin(), counts.end()) - counts.begin();
        if (most < 8 && counts[most] > 0) blank.background = static_cast<std::uint8_t>(most);
    }
    // The pen from the normal rendition: the character set resets first,
    // where sgr0 has them, and the rendition along with the colour.
    if (plain_reset_.empty()) {
        reset_pen();
    } else {
        out_ += charset_reset_;
        charset_known_ = true;
        pen_known_ = false;
    }
    set_pen(blank);
    if (region_bottom_ != terminal_rows_ - 1 || region_top_ != 0) set_region(0, terminal_rows_ - 1);
    out_ += caps_.clear;
    std::fill(shadow_.begin(), shadow_.end(), caps_.clear.empty() ? unknown_look : blank);
    // Clearing puts the cursor home.
    cursor_row_ = cursor_column_ = caps_.clear.empty() ? -1 : 0;
    scrolls_.clear();
    clear_pending_ = false;
}

void TerminalScreen::set_region(int top, int bottom) {
    out_ += filled(caps_.csr, top, bottom);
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
    // blank in the terminal's own colours, which a pen in those gives for
    // sure. A terminal of the screen's width whose entry does not say that
    // it fills with the pen may fill with it all the same: there the rows
    // brought in are not known, and are drawn whole.
    Look opened = look_of(' ', s.fill_attribute, true);
    bool plain_pen = pen_known_ && pen_.background == Look::default_colour && !pen_.reverse &&
                     !pen_.underline;
    if (caps_.bce && terminal_columns_ == screen_columns && erasable(opened)) {
        set_pen(opened);
    } else if (plain_pen) {
        opened = normalised(Look{});
    } else if (!caps_.bce && terminal_columns_ == screen_columns) {
        opened = unknown_look;
    } else {
        reset_pen();
        opened = normalised(Look{});
    }

    // The region stays set for the next scroll; cursor moves do not depend
    // on it, and line feeds are not used at its foot.
    if (region_top_ != top || region_bottom_ != bottom) set_region(top, bottom);
    move_to(s.up ? bottom : top, 0);
    if (s.lines > 1 && !many.empty()) {
        out_ += filled(many, s.lines);
        cursor_row_ = cursor_column_ = -1;
    } else if (!one.empty()) {
        // A line feed at the foot and a reverse index at the head of the
        // region leave the cursor where it stood.
        for (int i = 0; i < s.lines; ++i) out_ += one;
    } else {
        out_ += filled(many, s.lines);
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
        // Waiting to wrap, the cursor shows in the last column.
        if (!(wrap_pending() && cursor_row_ == cursor.row && cursor.column == terminal_columns_ - 1))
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
    // What is written after the viewer starts where the cursor shows.
    if (wrap_pending()) move_to(cursor_row_, terminal_columns_ - 1);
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
