// The page the web back end runs in, as the back end sees it: its clock,
// the keys typed on it, the canvas, downloads, the print dialog and the
// bell. In the page it is JavaScript (wasm/page_browser.cpp); a test gives
// a fake of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewer/core/platform.hpp"

namespace folivex {

// A rectangle of the screen's picture, in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The cursor as the page draws it over the canvas: an underline in the
// bottom two pixel rows of its cell, in the cell's foreground colour,
// blinking at the card's rate by itself.
struct CursorMark {
    int row = 0;
    int column = 0;
    std::uint32_t colour = 0;  // 0xRRGGBB
    friend bool operator==(const CursorMark&, const CursorMark&) = default;
};

class Browser {
public:
    using Milliseconds = double;

    virtual ~Browser() = default;

    // The page's monotonic clock (performance.now()).
    virtual Milliseconds now() = 0;
    // The local time of day when the clock read 0, in microseconds since
    // midnight: where the BIOS tick count starts.
    virtual std::uint64_t time_of_day_at_start() = 0;

    // What the program waits for while the page sleeps: a key (the page's
    // test hook calls that idle), or the next tick of the clock.
    enum class Waiting { key, tick };
    // Sleeps, at no cost, until a key is typed or the clock reaches
    // `until` (nothing: until a key). Returns at once when a key waits.
    virtual void wait(std::optional<Milliseconds> until, Waiting) = 0;
    // The BIOS words of the keys typed since the last call, in order.
    virtual std::vector<KeyEvent> typed_keys() = 0;

    // Puts a rectangle of the picture on the canvas; `rgba` is the whole
    // picture, four bytes a pixel, row by row.
    virtual void show(const std::uint8_t* rgba, PixelRect) = 0;
    // The screen's 25 rows as text, for reading, selecting, copying, finding
    // and screen readers: UTF-8 glyphs of code page 437, the rows ended by
    // LF. Given whenever a character of the screen changed.
    virtual void show_text(const std::string& rows) = 0;
    // Puts the cursor there, or takes it away.
    virtual void show_cursor(std::optional<CursorMark>) = 0;
    // Offers a file for the reader to save under the name.
    virtual void offer_download(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Opens the print dialog on the text (UTF-8, LF line ends).
    virtual void print(const std::string& text) = 0;
    virtual void bell() = 0;
};

}  // namespace folivex
