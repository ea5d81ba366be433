// Where everything stands in the document executable. The file is a 64-byte
// MZ header and an image laid out like a COM program: DOS loads the image at
// address 100h of one 64 KB segment, behind the program segment prefix. The
// viewer's part, 100h to 1767h, has one layout; the document's text follows
// from 1768h and its line table behind it. An address here is an offset in
// that segment; image byte A stands at file offset A - C0h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/core/document_package.hpp"

namespace folivex {

inline constexpr std::size_t mz_header_size = 0x40;
inline constexpr std::uint16_t image_start = 0x100;  // the image's first byte

constexpr std::size_t file_offset_of(std::uint32_t address) {
    return address - image_start + mz_header_size;
}

// The viewer's part of the image, 100h to 1767h.
inline constexpr std::uint16_t entry_stub_at = 0x100;
inline constexpr std::uint16_t banner_at = 0x10E;
inline constexpr std::size_t banner_size = 389;
inline constexpr std::uint16_t press_any_key_message_at = 0x293;
inline constexpr std::uint16_t wrong_video_mode_message_at = 0x2B6;
inline constexpr std::uint16_t video_segment_at = 0x2DF;
inline constexpr std::uint16_t crt_status_port_at = 0x2E1;
inline constexpr std::uint16_t video_offset_at = 0x2E3;
inline constexpr std::uint16_t scroll_request_at = 0x2E5;
inline constexpr std::uint16_t quit_requested_at = 0x2E6;
inline constexpr std::uint16_t output_suppressed_at = 0x2E7;
inline constexpr std::uint16_t pending_label_at = 0x2E8;
inline constexpr std::uint16_t keys_locked_at = 0x2EA;
inline constexpr std::uint16_t direct_video_at = 0x2EB;
inline constexpr std::uint16_t start_viewer_at = 0x2EC;  // the viewer's code begins here
inline constexpr std::uint16_t write_prompt_at = 0xF54;
inline constexpr std::uint16_t file_name_field_at = 0xFCA;
inline constexpr std::uint16_t text_attribute_at = 0x100D;
inline constexpr std::uint16_t status_line_at = 0x100E;
inline constexpr std::uint16_t command_scan_codes_at = 0x1085;
inline constexpr std::uint16_t title_line_at = 0x1095;
inline constexpr std::uint16_t search_length_at = 0x10E6;
inline constexpr std::uint16_t search_field_at = 0x10E8;
inline constexpr std::uint16_t go_to_line_prompt_at = 0x1129;
inline constexpr std::uint16_t line_number_field_at = 0x117A;
inline constexpr std::uint16_t search_prompt_at = 0x1180;
inline constexpr std::uint16_t top_line_at = 0x11D1;
inline constexpr std::uint16_t column_offset_at = 0x11D3;
inline constexpr std::uint16_t draw_row_at = 0x11D5;
inline constexpr std::uint16_t text_length_at = 0x11D7;
inline constexpr std::uint16_t line_entries_at = 0x11D9;
inline constexpr std::uint16_t line_table_address_at = 0x11DB;
inline constexpr std::uint16_t stack_at = 0x11DD;
inline constexpr std::uint16_t initial_stack_pointer = 0x15DB;
inline constexpr std::uint16_t saved_stack_at = 0x15DD;
inline constexpr std::uint16_t command_tail_at = 0x15E5;
inline constexpr std::uint16_t exec_parameters_at = 0x1666;
inline constexpr std::uint16_t run_command_at = 0x1674;

inline constexpr std::size_t viewer_part_size = text_address - image_start;  // 1668h

// The bytes of the viewer's part as the real-mode source assembles them,
// with an empty banner (zero bytes and its closing 1Ah), an empty title, and
// zero parameter words.
extern const std::array<std::uint8_t, viewer_part_size> viewer_part;

// The two regions that hold the real-mode viewer's code, and how much of
// each its code takes, as the assembler placed it.
struct CodeRegion {
    std::uint16_t address;
    std::uint16_t size;
    std::uint16_t used;
    std::string_view name;
};
extern const std::array<CodeRegion, 2> code_regions;

struct ImageRegion {
    std::uint16_t address;
    std::uint16_t size;
    std::string_view name;
};

// The viewer's part, item by item, with the reserved bytes between them. The
// viewer code region also holds the viewer's own variables that have no place
// in this map (auto_scroll_direction and insert_mode among them) and the
// table command_routines.
inline constexpr auto viewer_part_map = std::to_array<ImageRegion>({
    {entry_stub_at, 14, "entry stub"},
    {banner_at, banner_size, "banner"},
    {press_any_key_message_at, 35, "press any key message"},
    {wrong_video_mode_message_at, 41, "wrong video mode message"},
    {video_segment_at, 2, "video_segment"},
    {crt_status_port_at, 2, "crt_status_port"},
    {video_offset_at, 2, "video_offset"},
    {scroll_request_at, 1, "scroll_request"},
    {quit_requested_at, 1, "quit_requested"},
    {output_suppressed_at, 1, "output_suppressed"},
    {pending_label_at, 1, "pending_label"},
    {0x2E9, 1, "reserved"},
    {keys_locked_at, 1, "keys_locked"},
    {direct_video_at, 1, "direct_video"},
    {start_viewer_at, 3172, "viewer code"},
    {0xF50, 4, "reserved"},
    {write_prompt_at, 118, "write prompt"},
    {file_name_field_at, 66, "file_name_field"},
    {0x100C, 1, "reserved"},
    {text_attribute_at, 1, "text_attribute"},
    {status_line_at, 80, "StatusLine"},
    {0x105E, 39, "spaces"},
    {command_scan_codes_at, 15, "command_scan_codes"},
    {0x1094, 1, "reserved"},
    {title_line_at, title_line_size, "TitleLine"},
    {search_length_at, 2, "search_length"},
    {search_field_at, 65, "search_field"},
    {go_to_line_prompt_at, 81, "go-to-line prompt"},
    {line_number_field_at, 6, "line_number_field"},
    {search_prompt_at, 81, "search prompt"},
    {top_line_at, 2, "top_line"},
    {column_offset_at, 2, "column_offset"},
    {draw_row_at, 2, "draw_row"},
    {text_length_at, 2, "text_length"},
    {line_entries_at, 2, "line_entries"},
    {line_table_address_at, 2, "line_table_address"},
    {stack_at, 1022, "stack"},
    {initial_stack_pointer, 2, "reserved"},
    {saved_stack_at, 4, "saved_stack"},
    {0x15E1, 4, "reserved"},
    {command_tail_at, 129, "command_tail"},
    {exec_parameters_at, 14, "exec_parameters"},
    {run_command_at, 244, "run_command"},
});

// The regions follow one another without a gap from 100h to the text.
constexpr bool tiles_viewer_part() {
    std::uint32_t next = image_start;
    for (const auto& region : viewer_part_map) {
        if (region.address != next || region.size == 0) return false;
        next += region.size;
    }
    return next == text_address;
}
static_assert(tiles_viewer_part());
static_assert(viewer_part_size == 0x1668);
static_assert(file_offset_of(text_address) == 0x16A8);
static_assert(banner_at + banner_size - 1 == 0x292);
static_assert(initial_stack_pointer == stack_at + 1022);

}  // namespace folivex
