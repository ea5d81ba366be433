// The terminal as a shadow copy of the PC's screen. It remembers what each
// cell of the terminal shows, so that bringing the terminal up to date with
// video memory sends only the cells that differ, with the shortest cursor
// moves and attribute changes it finds. Window scrolls that the viewer made
// since the last update are first replayed with the terminal's scroll
// region, so a one-line scroll costs a few bytes and one new row.
//
// Cells show as the adapter of the video mode shows them: on a colour mode
// the 16 PC colours (bit 7 blinks, so backgrounds are the first eight); on
// mode 7 bright as bold, foreground 1 as underline, 70h as reverse and 00h as
// nothing. Every character shows as its code page 437 glyph. Blinking cells
// are blank in the off half of the blink, which the caller chooses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "viewer/core/platform.hpp"
#include "viewer/core/screen_size.hpp"
#include "pc/terminal/terminal_capabilities.hpp"

namespace folivex {

class TerminalScreen {
public:
    using VideoMemory = std::span<const std::uint8_t, screen_bytes>;

    TerminalScreen(TerminalCapabilities, bool monochrome, int terminal_rows, int terminal_columns);

    // The terminal has a new size, or shows something unknown: the next
    // update clears it and draws every cell.
    void resize(int terminal_rows, int terminal_columns);

    // The viewer scrolled a window of video memory by `lines` (at least one,
    // fewer than the window's height), opening rows in `fill_attribute`.
    void scrolled(Window, std::uint8_t lines, bool up, std::uint8_t fill_attribute);
    // The viewer cleared a window: scrolls inside it need not be replayed.
    void cleared(Window);

    // The bytes that make the terminal show video memory, the cursor at the
    // BIOS cursor (hidden when that lies off the screen). Blinking cells are
    // blank unless `blink_visible`.
    std::string update(VideoMemory, CursorPosition cursor, bool blink_visible);

    // The bytes that leave the terminal in its normal rendition and scroll
    // region with the cursor visible, where the last update put it.
    std::string leave();

    // Whether the last update showed a blinking cell that is not blank.
    bool blinking() const { return blinking_; }

    // How one cell shows on the terminal.
    struct Look {
        static constexpr std::uint8_t default_colour = 0xFF;  // the terminal's own
        static constexpr std::uint8_t any_colour = 0xFE;      // a blank's foreground

        std::uint8_t glyph = ' ';  // the code page 437 byte shown; blanks are spaces
        std::uint8_t foreground = default_colour;
        std::uint8_t background = default_colour;
        bool bold = false;
        bool underline = false;
        bool reverse = false;

        // A space without underline or reverse shows only its background.
        bool blank() const { return glyph == ' ' && !underline && !reverse; }
        friend bool operator==(const Look&, const Look&) = default;
    };

    // The look of a cell of video memory.
    Look look_of(std::uint8_t character, std::uint8_t attribute, bool blink_visible) const;

private:
    struct Scroll {
        Window window;
        std::uint8_t lines;
        bool up;
        std::uint8_t fill_attribute;
    };

    int shown_rows() const;
    int shown_columns() const;
    Look& shadow(int row, int column) { return shadow_[row * screen_columns + column]; }

    void clear(const std::vector<Look>& want);
    void set_region(int top, int bottom);
    void replay(const Scroll&);
    void update_row(int row, const Look* want);
    void draw_row(int row, const Look* want);
    // What drawing a row changes, to draw it another way instead.
    struct RowState {
        std::size_t sent;  // the size of out_
        int cursor_row, cursor_column, region_top, region_bottom;
        Look pen;
        bool pen_known, charset_known;
        std::array<Look, screen_columns> cells;
    };
    RowState row_state(int row);
    void set_row_state(int row, const RowState&);
    // `next`: the next cell of the row that shows a foreground, if any,
    // whose rendition a blank may set along with its own.
    void put(int row, int column, const Look&, const Look* next = nullptr);
    // The cell and `count - 1` more like it, with the terminal's repeat.
    void put_repeated(int row, int column, int count, const Look&, const Look* next);
    void erase(int row, int column, int count, const Look&, bool to_line_end, const Look* next = nullptr);

    // The cursor after a character in the terminal's last column: waiting
    // to wrap (the column is then terminal_columns_), still there, or not
    // known.
    void passed_last_column();
    bool wrap_pending() const { return cursor_row_ >= 0 && cursor_column_ == terminal_columns_; }
    // Whether the next character written goes to (row, column) by the
    // terminal's own wrap, without scrolling.
    bool wraps_to(int row, int column) const;
    std::string line_feeds_to(int row) const;
    std::string move_string(int row, int column) const;
    void move_to(int row, int column);
    // The bytes of the repeat after a character, for `count` in all; empty
    // when the terminal has no repeat that fits every glyph.
    std::string repeat_tail(int count) const;

    void reset_pen();
    void set_pen(const Look&, const Look* next = nullptr);
    bool pen_draws(const Look&) const;
    // Whether an erase fills a cell to look like this.
    bool erasable(const Look&) const;
    // A colour's string, made on first use.
    const std::string& colour_string(bool foreground, std::uint8_t colour) const;
    std::string make_colour_string(bool foreground, std::uint8_t colour) const;
    // A parameterised capability of caps_ filled in, remembered: tiparm
    // reads the format anew on every call, and most of a screen's bytes
    // came from it.
    const std::string& filled(const std::string& capability, int first, int second = 0) const;
    struct Filled {
        const std::string* capability;
        int first, second;
        friend bool operator==(const Filled&, const Filled&) = default;
    };
    struct FilledHash {
        std::size_t operator()(const Filled&) const;
    };

    TerminalCapabilities caps_;
    bool monochrome_;
    int terminal_rows_;
    int terminal_columns_;
    bool corner_scrolls_;  // writing the bottom-right cell would scroll the terminal

    std::vector<Look> shadow_;
    std::vector<Scroll> scrolls_;
    bool clear_pending_ = true;
    bool blinking_ = false;

    // The terminal's cursor and rendition as far as known.
    int cursor_row_ = -1;
    int cursor_column_ = -1;
    bool cursor_hidden_ = false;
    int region_top_ = 0;  // the scroll region
    int region_bottom_ = -1;
    bool pen_known_ = false;
    Look pen_;

    mutable std::array<std::optional<std::string>, 16> foreground_strings_;
    mutable std::array<std::optional<std::string>, 16> background_strings_;
    mutable std::unordered_map<Filled, std::string, FilledHash> filled_;
    // The normal rendition as one plain SGR sequence that merges with the
    // colours after it, where sgr0 is that and character set resets; empty
    // otherwise. Those resets are sent with every clear, and the back end
    // never changes the character set.
    std::string plain_reset_;
    std::string charset_reset_;   // the rest of sgr0
    bool charset_known_ = false;  // sgr0 or its character set resets were sent
    bool repeats_ = false;  // rep repeats any glyph written before it
    std::string out_;
};

}  // namespace folivex
