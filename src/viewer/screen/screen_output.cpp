#include "viewer/screen/screen_output.hpp"

#include "viewer/core/system_texts.hpp"

namespace folivex {

namespace {

constexpr Window text_area{first_text_row, 0, last_text_row, screen_columns - 1};

}  // namespace

bool check_video_mode(Viewer& v) {
    std::uint8_t mode = v.pc.video_mode();
    if (mode == 7) return true;  // monochrome: B000h and 3BAh, as the image starts
    v.video.video_segment = 0xB800;
    v.video.crt_status_port = 0x3DA;
    if (mode == 2 || mode == 3) return true;
    v.pc.print_string(text_bytes(wrong_video_mode_message));
    v.pc.end_program(0);
    return false;
}

void screen_set_position(Viewer& v, std::uint8_t row, std::uint8_t column) {
    if (v.view.direct_video)
        v.video.video_offset = static_cast<std::uint16_t>((row * screen_columns + column) * 2);
    else
        v.pc.set_cursor(row, column);
}

void screen_put_cell(Viewer& v, std::uint8_t character, std::uint8_t attribute) {
    if (!v.view.direct_video) {
        v.pc.write_char_attribute(character, attribute, 1);
        return;
    }
    // The store waits for the start of a retrace interval: a retrace already
    // under way is let pass, and interrupts are off from the wait for the
    // bit to rise until the store is done.
    auto cell = static_cast<std::uint16_t>(attribute << 8 | character);
    while (v.pc.read_port(v.video.crt_status_port) & 1) {
    }
    v.pc.disable_interrupts();
    while (!(v.pc.read_port(v.video.crt_status_port) & 1)) {
    }
    v.pc.store_video_word(v.video.video_segment, v.video.video_offset, cell);
    v.pc.enable_interrupts();
}

void clear_text_area(Viewer& v) { v.pc.scroll_window_down(0, v.view.text_attribute, text_area); }

void scroll_text_up(Viewer& v) { v.pc.scroll_window_up(1, v.view.text_attribute, text_area); }

void scroll_text_down(Viewer& v) { v.pc.scroll_window_down(1, v.view.text_attribute, text_area); }

}  // namespace folivex
