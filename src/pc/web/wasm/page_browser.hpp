// The Browser of the page that the viewer's WebAssembly module runs in:
// each function hands over to the page's own script (page.js), which keeps
// the keys, the canvas and the timers.
#pragma once

#include "pc/web/browser.hpp"
#include "viewer/core/view_state.hpp"

namespace folivex {

class PageBrowser : public Browser {
public:
    // Tells the page the reader's place (the Row and Col numbers of the
    // status row) whenever it has changed and the viewer sleeps.
    void follow_place(const ViewState& view) { view_ = &view; }

    Milliseconds now() override;
    std::uint64_t time_of_day_at_start() override;
    void wait(std::optional<Milliseconds> until, Waiting) override;
    std::vector<KeyEvent> typed_keys() override;
    void show(const std::uint8_t* rgba, PixelRect) override;
    void show_text(const std::string& rows) override;
    void show_cursor(std::optional<CursorMark>) override;
    void offer_download(const std::string& name, std::span<const std::uint8_t> bytes) override;
    void print(const std::string& text) override;
    void bell() override;

private:
    const ViewState* view_ = nullptr;
    int line_told_ = 0, column_told_ = 0;
};

}  // namespace folivex
