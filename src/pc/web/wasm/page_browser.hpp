// The Browser of the page that the viewer's WebAssembly module runs in:
// each function hands over to the page's own script (page.js), which keeps
// the keys, the canvas and the timers.
#pragma once

#include "pc/web/browser.hpp"

namespace folivex {

class PageBrowser : public Browser {
public:
    Milliseconds now() override;
    std::uint64_t time_of_day_at_start() override;
    void wait(std::optional<Milliseconds> until, Waiting) override;
    std::vector<KeyEvent> typed_keys() override;
    void show(const std::uint8_t* rgba, PixelRect) override;
    void show_cursor(std::optional<CursorMark>) override;
    void offer_download(const std::string& name, std::span<const std::uint8_t> bytes) override;
    void print(const std::string& text) override;
    void bell() override;
};

}  // namespace folivex
