/*
 * Joins the emulated machine to the page. The machine's requests for keys, ticks, printing and
 * downloads come in here; those about time and keys go on to real_time_, which calls back through
 * now, gather_input, wait and flush. flush compares the machine's state with what the page was
 * last given and sends only the differences.
 */
#include "pc/web/web_pc.hpp"

#include <algorithm>
#include <cmath>

#include "base/code_page_437.hpp"

namespace folivex {

namespace {

// The name a download is saved under: the last part of the name given,
// after any drive or folder.
std::string file_part(const std::string& name) {
    // Gives "A.TXT" for "C:\OUT\A.TXT", and an empty name when the last character is a separator,
    // which download then refuses.
    std::size_t at = name.find_last_of("\\/:");
    return at == std::string::npos ? name : name.substr(at + 1);
}

}  // namespace

// Members are built in the order of their declaration. machine_ must stay declared before
// real_time_, which is given the machine's keyboard and model.
WebPc::WebPc(Browser& browser)
    : MachinePlatform(machine_),
      browser_(browser),
      machine_(3, {*this, *this, *this, *this}),
      real_time_(*this, machine_.keyboard, machine_.model, browser.time_of_day_at_start()) {
    machine_.programs.set_environment("");
    machine_.files.save_as_downloads(*this);
}

picture::TextScreen WebPc::text_screen() const {
    picture::TextScreen s;
    auto cells = machine_.model.screen();
    std::copy(cells.begin(), cells.end(), s.video.begin());
    CursorPosition c = machine_.model.cursor();
    // The cursor counts as visible only inside the screen, so a program can hide it by moving it
    // outside.
    s.cursor = {c.row, c.column, c.row < screen_rows && c.column < screen_columns};
    s.mode = machine_.model.video_mode();
    return s;
}

// DOS services.

bool WebPc::print(int, std::span<const std::uint8_t> bytes) {
    browser_.print(text_to_utf8(bytes));
    return true;
}

bool WebPc::download(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::string file = file_part(name);
    if (file.empty()) return false;
    browser_.offer_download(file, bytes);
    return true;
}

// The screen, the keys and the clock.

WebPc::Microseconds WebPc::now() const {
    // A negative clock reading counts as 0; 1.5 ms becomes 1500 microseconds.
    double ms = std::max(0.0, browser_.now());
    return static_cast<Microseconds>(std::llround(ms * 1000));
}

void WebPc::flush() {
    picture::TextScreen screen = text_screen();
    PixelRect changed = screen_.update(screen, static_cast<double>(now()) / 1e6);
    if (!changed.empty()) {
        browser_.show(screen_.rgba(), changed);
        std::string rows;
        for (int r = 0; r < screen_rows; ++r) {
            for (int c = 0; c < screen_columns; ++c) append_utf8(rows, code_page_437[screen.character(r, c)]);
            rows += '\n';
        }
        // The picture also changes when only a colour or the blink does, so the text is compared
        // on its own and sent only when a character differs.
        if (rows != text_shown_) browser_.show_text(text_shown_ = std::move(rows));
    }
    auto cursor = WebScreen::cursor_of(screen);
    // The outer optional is empty before the first flush and so differs even from "no cursor",
    // which makes the first flush always tell the page.
    if (cursor_shown_ != cursor) {
        browser_.show_cursor(cursor);
        cursor_shown_ = cursor;
    }
    // Compares counts, so several bells since the last flush ring once.
    if (machine_.video.bells() != bells_heard_) {
        bells_heard_ = machine_.video.bells();
        browser_.bell();
    }
}

void WebPc::gather_input() {
    auto keys = browser_.typed_keys();
    real_time_.typed(keys);
}

void WebPc::wait(std::optional<Microseconds> until) {
    // The screen must go out before the sleep, or the reader would wait in front of an old
    // picture.
    flush();
    std::optional<Browser::Milliseconds> deadline;
    if (until) deadline = static_cast<double>(*until) / 1000;
    if (auto blink = screen_.next_change(static_cast<double>(now()) / 1e6)) {
        double ms = *blink * 1000;
        // The earlier time wins: a tick due at 55000 microseconds is 55 ms, and a blink at 0.04 s
        // is 40 ms, so the sleep ends at 40.
        if (!deadline || ms < *deadline) deadline = ms;
    }
    // The kind of wait follows until and not the deadline, so waiting for a key still counts as
    // that when a blink cuts the sleep short.
    browser_.wait(deadline, until ? Browser::Waiting::tick : Browser::Waiting::key);
    gather_input();
}

void WebPc::before_read(KeyboardService&) { real_time_.before_read(); }

void WebPc::before_poll(KeyboardService&, bool) { real_time_.before_poll(); }

std::uint32_t WebPc::read_ticks(bool) { return real_time_.read_ticks(); }

}  // namespace folivex
