/*
 * Carries each Browser call across from WebAssembly to the page's JavaScript object. Numbers pass
 * as they are, while strings and buffers pass as addresses in the module's memory, which the
 * JavaScript side reads through its heap views. Keys come back the other way, written by the page
 * into a buffer lent to it. The only state kept here is the view being followed and the place last
 * told, which wait compares before each sleep.
 */
#include "pc/web/wasm/page_browser.hpp"

#include <emscripten.h>

#include <array>

namespace folivex {

namespace {

// The page's script keeps its part in Module.page (page.js).
EM_JS(double, page_now, (), { return performance.now(); });
EM_JS(double, page_time_of_day, (), { return Module.page.timeOfDayAtStart(); });
// The one function that sleeps: the viewer's stack is put aside until the
// page wakes it.
EM_JS(void, page_wait, (double until, int for_key), {
    Asyncify.handleSleep(function(wakeUp) { Module.page.wait(until, for_key, wakeUp); });
});
// HEAPU16 is indexed in 16-bit units, so the byte address is halved: address 4096 is index 2048.
EM_JS(int, page_take_keys, (std::uint16_t* into, int room), {
    return Module.page.takeKeys(HEAPU16, into >> 1, room);
});
// The address serves directly as an index into HEAPU8. It points at the start of the whole
// picture, not at the rectangle's first pixel.
EM_JS(void, page_show, (const std::uint8_t* rgba, int x, int y, int width, int height), {
    Module.page.show(HEAPU8, rgba, x, y, width, height);
});
EM_JS(void, page_text, (const char* rows), { Module.page.text(UTF8ToString(rows)); });
EM_JS(void, page_place, (int line, int column), { Module.page.place(line, column); });
EM_JS(void, page_cursor, (int row, int column, int colour), { Module.page.cursor(row, column, colour); });
// slice copies the bytes out of the module's memory, so the download does not depend on the
// caller's buffer after the call; a subarray would still share it.
EM_JS(void, page_download, (const char* name, const std::uint8_t* bytes, int size), {
    Module.page.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, page_print, (const char* text), { Module.page.print(UTF8ToString(text)); });
EM_JS(void, page_bell, (), { Module.page.bell(); });

}  // namespace

Browser::Milliseconds PageBrowser::now() { return page_now(); }

std::uint64_t PageBrowser::time_of_day_at_start() {
    // The page answers in milliseconds; the interface wants microseconds.
    return static_cast<std::uint64_t>(page_time_of_day() * 1000);
}

void PageBrowser::wait(std::optional<Milliseconds> until, Waiting what) {
    // Places are told counting from 1, and the told values start at 0, so a followed view at the
    // top left is reported at the first sleep. Without follow_place nothing is told.
    if (view_ && (view_->top_line + 1 != line_told_ || view_->column_offset + 1 != column_told_)) {
        line_told_ = view_->top_line + 1;
        column_told_ = view_->column_offset + 1;
        page_place(line_told_, column_told_);
    }
    // A deadline of -1 stands for none, as the page's clock does not go below 0.
    page_wait(until ? *until : -1, what == Waiting::key);
}

std::vector<KeyEvent> PageBrowser::typed_keys() {
    std::vector<KeyEvent> keys;
    std::array<std::uint16_t, 64> words;
    // Asks again until the page hands over no more, so the array's size limits one batch and not
    // the number of keys. With full batches, 100 waiting keys come as 64, then 36, then 0.
    for (int n; (n = page_take_keys(words.data(), static_cast<int>(words.size()))) > 0;)
        for (int i = 0; i < n; ++i) keys.emplace_back(words[static_cast<std::size_t>(i)]);
    return keys;
}

void PageBrowser::show(const std::uint8_t* rgba, PixelRect r) { page_show(rgba, r.x, r.y, r.width, r.height); }

void PageBrowser::show_text(const std::string& rows) { page_text(rows.c_str()); }

void PageBrowser::show_cursor(std::optional<CursorMark> c) {
    // Row and column -1 tell the page that there is no cursor.
    if (c) page_cursor(c->row, c->column, static_cast<int>(c->colour));
    else page_cursor(-1, -1, 0);
}

void PageBrowser::offer_download(const std::string& name, std::span<const std::uint8_t> bytes) {
    page_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void PageBrowser::print(const std::string& text) { page_print(text.c_str()); }

void PageBrowser::bell() { page_bell(); }

}  // namespace folivex
