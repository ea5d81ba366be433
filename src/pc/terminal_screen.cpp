#include "pc/terminal_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "pc/code_page_437.hpp"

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
      shadow_(rows * columns) {
    for (int c = 0; c < 16; ++c) {
        foreground_strings_.push_back(colour_string(true, static_cast<std::uint8_t>(c)));
        background_strings_.push_back(colour_string(false, static_cast<std::uint8_t>(c)));
    }
}

void TerminalScreen::resize(int terminal_rows, int terminal_columns) {
    terminal_rows_ = terminal_rows;
    terminal_columns_ = terminal_columns;
    clear_pending_ = true;
}

int TerminalScreen::shown_rows() const { return std::clamp(terminal_rows_, 0, rows); }
int TerminalScreen::shown_columns() const { return std::clamp(terminal_columns_, 0, columns); }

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

void TerminalScreen::set_pen(const Look& want) {
    bool bold_matters = !want.blank();
    if (!pen_known_ || (bold_matters && pen_.bold && !want.bold) ||
        (pen_.underline && !want.underline) || (pen_.reverse && !want.reverse) ||
        (want.foreground == Look::default_colour && pen_.foreground != Look::default_colour &&
         bold_matters) ||
        (want.background == Look::default_colour && pen_.background != Look::default_colour))
        reset_pen();
    if (want.bold && !pen_.bold) {
        out_ += caps_.bold;
        pen_.bold = true;
    }
    if (want.underline && !pen_.underline) {
        out_ += caps_.smul;
        pen_.underline = true;
    }
    if (want.reverse && !pen_.reverse) {
        out_ += caps_.rev;
        pen_.reverse = true;
    }
    if (want.foreground < 16 && want.foreground != pen_.foreground) {
        out_ += foreground_strings_[want.foreground];
        pen_.foreground = want.foreground;
    }
    if (want.background < 16 && want.background != pen_.background) {
        out_ += background_strings_[want.background];
        pen_.background = want.background;
    }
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
    if (cursor_row_ == row && cursor_column_ >= 0) {
        if (column == 0) consider(caps_.cr);
        consider(with_parameters(caps_.hpa, column));
        if (column > cursor_column_)
            consider(with_parameters(caps_.cuf, column - cursor_column_));
    }
    if (cursor_row_ >= 0 && cursor_column_ >= 0 && row == cursor_row_ + 1 && column == 0 &&
        !caps_.cr.empty() && !caps_.cud1.empty())
        consider(caps_.cr + caps_.cud1);
    return best;
}

void TerminalScreen::move_to(int row, int column) {
    out_ += move_string(row, column);
    cursor_row_ = row;
    cursor_column_ = column;
}

// Cells.

void TerminalScreen::put(int row, int column, const Look& l) {
    // On a terminal that wraps at once, the bottom-right cell is left alone.
    if (corner_scrolls_ && row == terminal_rows_ - 1 && column == terminal_columns_ - 1) return;
    move_to(row, column);
    set_pen(l);
    out_ += glyphs()[l.glyph];
    shadow(row, column) = l;
    // After the last column the cursor waits to wrap: its place is not
    // known until it is set again.
    if (++cursor_column_ >= terminal_columns_) cursor_row_ = cursor_column_ = -1;
}

// `count` cells from `column` on become blanks like `l`: with clr_eol when
// they reach the end of the line, with erase_chars otherwise. The cursor
// stays.
void TerminalScreen::erase(int row, int column, int count, const Look& l, bool to_line_end) {
    move_to(row, column);
    set_pen(l);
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

    for (int c = first; c <= last;) {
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
                for (; c < end; ++c) put(row, c, want[c]);
            c = end;
            continue;
        }
        if (erasable(want[c])) {
            int end = c + 1;
            while (end < width && want[end] == want[c]) ++end;
            int count = end - c;
            bool to_line_end = end == width && !caps_.el.empty() &&
                               (terminal_columns_ <= columns ||
                                want[c].background == Look::default_colour);
            std::size_t erase_bytes =
                to_line_end ? caps_.el.size()
                            : with_parameters(caps_.ech, count).size() +
                                  (end <= last ? 4 : 0);  // about what the move on costs
            if ((to_line_end || !caps_.ech.empty()) &&
                erase_bytes < static_cast<std::size_t>(count)) {
                erase(row, c, count, want[c], to_line_end);
                c = end;
                continue;
            }
        }
        put(row, c, want[c]);
        ++c;
    }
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

void TerminalScreen::clear() {
    reset_pen();
    out_ += caps_.clear;
    std::fill(shadow_.begin(), shadow_.end(), caps_.clear.empty() ? unknown_look : Look{});
    if (!caps_.clear.empty())
        for (Look& l : shadow_) l = normalised(l);
    cursor_row_ = cursor_column_ = -1;
    scrolls_.clear();
    clear_pending_ = false;
}

// Moves the terminal's rows as the viewer moved the window's, when the window
// spans whole rows of the terminal and the terminal can scroll a region.
void TerminalScreen::replay(const Scroll& s) {
    const Window& w = s.window;
    int top = w.top, bottom = std::min<int>(w.bottom, rows - 1);
    int height = bottom - top + 1;
    if (w.left != 0 || w.right < columns - 1 || bottom >= terminal_rows_ || height <= s.lines)
        return;
    const std::string& one = s.up ? caps_.ind : caps_.ri;
    const std::string& many = s.up ? caps_.indn : caps_.rin;
    if (caps_.csr.empty() || (one.empty() && many.empty())) return;

    // The rows brought in take the background of the pen where the terminal
    // fills erased cells with it, and that is worth having only when the
    // terminal's rows are exactly the screen's width; otherwise they come in
    // blank in the terminal's own colours.
    Look opened = look_of(' ', s.fill_attribute, true);
    if (caps_.bce && terminal_columns_ == columns && erasable(opened)) {
        set_pen(opened);
    } else {
        if (!pen_known_ || pen_.background != Look::default_colour || pen_.reverse ||
            pen_.underline)
            reset_pen();
        opened = normalised(Look{});
    }

    out_ += with_parameters(caps_.csr, top, bottom);
    cursor_row_ = cursor_column_ = -1;
    move_to(s.up ? bottom : top, 0);
    if (s.lines > 1 && !many.empty()) out_ += with_parameters(many, s.lines);
    else if (!one.empty())
        for (int i = 0; i < s.lines; ++i) out_ += one;
    else
        out_ += with_parameters(many, s.lines);
    out_ += with_parameters(caps_.csr, 0, terminal_rows_ - 1);
    cursor_row_ = cursor_column_ = -1;

    for (int i = 0; i < height; ++i) {
        int r = s.up ? top + i : bottom - i;
        int from = s.up ? r + s.lines : r - s.lines;
        bool inside = s.up ? from <= bottom : from >= top;
        for (int c = 0; c < columns; ++c) shadow(r, c) = inside ? shadow(from, c) : opened;
    }
}

// Updates.

std::string TerminalScreen::update(VideoMemory video, CursorPosition cursor, bool blink_visible) {
    out_.clear();
    if (clear_pending_) clear();
    for (const Scroll& s : scrolls_) replay(s);
    scrolls_.clear();

    blinking_ = false;
    std::array<Look, columns> want;
    for (int r = 0; r < shown_rows(); ++r) {
        for (int c = 0; c < columns; ++c) {
            std::size_t at = static_cast<std::size_t>(r * columns + c) * 2;
            want[c] = look_of(video[at], video[at + 1], blink_visible);
            if (c < shown_columns() && (video[at + 1] & 0x80)) blinking_ = true;
        }
        update_row(r, want.data());
    }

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
    reset_pen();
    out_ += caps_.cnorm;
    cursor_hidden_ = false;
    return std::move(out_);
}

}  // namespace folivex
