// The BIOS video service (INT 10h) on display page 0, over the cursor and
// video memory of the PC model, and the adapter's direct side: stores into
// video memory and the CRT status register, whose retrace bit changes at
// every read. A back end that keeps a copy of the screen hears of every
// window scroll, so that it can scroll its copy the same way.
#pragma once

#include <cstdint>

#include "viewer/core/platform.hpp"
#include "pc/model/pc_model.hpp"
#include "pc/model/service_calls.hpp"
#include "pc/model/stuck_guard.hpp"

namespace folivex {

struct WindowScroll {
    Window window;
    std::uint8_t lines;  // 0: the window was cleared
    bool up;
    std::uint8_t fill_attribute;
};

class ScrollListener {
public:
    virtual ~ScrollListener() = default;
    virtual void window_scrolled(const WindowScroll&) = 0;
};

class VideoService {
public:
    VideoService(PcModel&, ServiceCalls&, StuckGuard&);
    VideoService(const VideoService&) = delete;
    VideoService& operator=(const VideoService&) = delete;

    void set_listener(ScrollListener* listener) { listener_ = listener; }

    std::uint8_t video_mode();                                                      // 0Fh
    void set_cursor(std::uint8_t row, std::uint8_t column);                          // 02h
    CursorPosition read_cursor();                                                    // 03h
    // 09h: count cells from the cursor on; the cursor stays.
    void write_char_attribute(std::uint8_t character, std::uint8_t attribute, std::uint16_t count);
    // 0Eh: at the cursor, the cell keeps its attribute; BEL, BS, CR and LF act.
    void teletype(std::uint8_t character);
    // 06h and 07h: a line count of 0 clears the window.
    void scroll_window_up(std::uint8_t lines, std::uint8_t fill_attribute, Window);
    void scroll_window_down(std::uint8_t lines, std::uint8_t fill_attribute, Window);

    // Teletype output without a line of its own in the trace: DOS's console
    // output goes this way.
    void put_teletype(std::uint8_t character);

    // The direct path, not BIOS calls: a 16-bit store at segment:offset, and
    // a read of an I/O port, of which only the CRT status port of the video
    // mode answers (FFh elsewhere, as from a port where nothing is).
    void store_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell);
    std::uint8_t read_port(std::uint16_t port);

    // How often the bell has sounded.
    int bells() const { return bells_; }
    // How often the CRT status register was read.
    std::uint64_t status_reads() const { return status_reads_; }
    // The cells the services have written (or passed, beyond the screen's
    // end), for a count of their work.
    std::uint64_t cells_visited() const { return cells_visited_; }

private:
    void write_cell(std::size_t cell, std::uint8_t character, std::uint8_t attribute);
    void scroll(std::uint8_t lines, std::uint8_t fill_attribute, Window, bool up);
    void line_feed();

    PcModel& pc_;
    ServiceCalls& calls_;
    ServiceTrace& trace_;
    StuckGuard& guard_;
    ScrollListener* listener_ = nullptr;
    int retrace_phase_ = 0;
    std::uint64_t status_reads_ = 0;
    std::uint64_t cells_visited_ = 0;
    int bells_ = 0;
};

}  // namespace folivex
