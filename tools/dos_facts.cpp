// Prints, as nasm source, the facts that the real-mode viewer in dos/ shares
// with the C++ viewer: where every item of the image stands, the system's
// texts, the key map and the command indices, and the numbers of the screen,
// the scrolls, the prompts and the markup. The build runs it and the
// assembly includes what it prints (shared_facts.inc), so that each fact is
// written once, in the C++ definitions, and the assembly stops with an error
// where it no longer agrees with them.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "document/image_layout.hpp"
#include "viewer/navigate/auto_scroll.hpp"
#include "viewer/navigate/scrolling.hpp"
#include "viewer/output/run_command.hpp"
#include "viewer/prompts/go_to_line.hpp"
#include "viewer/prompts/line_editor.hpp"
#include "viewer/prompts/text_search.hpp"
#include "viewer/screen/screen_output.hpp"
#include "viewer/core/key_map.hpp"
#include "viewer/core/scan_codes.hpp"
#include "viewer/core/system_texts.hpp"
#include "viewer/core/view_state.hpp"

namespace {

using namespace folivex;

void number(const char* name, unsigned value) { std::printf("%s equ 0x%X\n", name, value); }

// The text as nasm's db: printable runs quoted, every other byte in hex.
void bytes(const char* name, std::string_view text) {
    std::printf("%%macro %s 0\n    db ", name);
    bool quoted = false, first = true;
    for (unsigned char c : text) {
        bool printable = c >= 0x20 && c < 0x7F && c != '"';
        if (printable && quoted) {
            std::putchar(c);
            continue;
        }
        if (quoted) std::putchar('"');
        std::printf("%s", first ? "" : ", ");
        first = false;
        quoted = printable;
        if (printable) std::printf("\"%c", c);
        else std::printf("0x%02X", c);
    }
    if (quoted) std::putchar('"');
    std::printf("\n%%endmacro\n");
}

}  // namespace

int main() {
    std::printf("; Generated at build time from the C++ viewer's definitions; do not edit.\n");

    std::printf("\n; Where the items of the viewer's part stand.\n");
    number("entry_stub_at", entry_stub_at);
    number("banner_at", banner_at);
    number("banner_end", banner_at + banner_size);
    number("press_any_key_message_at", press_any_key_message_at);
    number("wrong_video_mode_message_at", wrong_video_mode_message_at);
    number("video_segment_at", video_segment_at);
    number("crt_status_port_at", crt_status_port_at);
    number("video_offset_at", video_offset_at);
    number("scroll_request_at", scroll_request_at);
    number("quit_requested_at", quit_requested_at);
    number("output_suppressed_at", output_suppressed_at);
    number("pending_label_at", pending_label_at);
    number("keys_locked_at", keys_locked_at);
    number("direct_video_at", direct_video_at);
    number("start_viewer_at", start_viewer_at);
    number("write_prompt_at", write_prompt_at);
    number("file_name_field_at", file_name_field_at);
    number("text_attribute_at", text_attribute_at);
    number("status_line_at", status_line_at);
    number("command_scan_codes_at", command_scan_codes_at);
    number("title_line_at", title_line_at);
    number("search_length_at", search_length_at);
    number("search_field_at", search_field_at);
    number("go_to_line_prompt_at", go_to_line_prompt_at);
    number("line_number_field_at", line_number_field_at);
    number("search_prompt_at", search_prompt_at);
    number("top_line_at", top_line_at);
    number("column_offset_at", column_offset_at);
    number("draw_row_at", draw_row_at);
    number("text_length_at", text_length_at);
    number("line_entries_at", line_entries_at);
    number("line_table_address_at", line_table_address_at);
    number("stack_at", stack_at);
    number("initial_stack_pointer", initial_stack_pointer);
    number("saved_stack_at", saved_stack_at);
    number("command_tail_at", command_tail_at);
    number("exec_parameters_at", exec_parameters_at);
    number("run_command_at", run_command_at);
    number("text_start", text_address);
    number("title_line_size", title_line_size);

    std::printf("\n; The system's texts.\n");
    bytes("press_any_key_message_bytes", press_any_key_message);
    bytes("wrong_video_mode_message_bytes", wrong_video_mode_message);
    bytes("write_prompt_bytes", write_prompt);
    bytes("go_to_line_prompt_bytes", go_to_line_prompt);
    bytes("search_prompt_bytes", search_prompt);
    bytes("initial_status_line_bytes", initial_status_line);
    number("help_text_size", help_text_size);
    number("row_digits_at", row_digits_at);
    number("column_digits_at", column_digits_at);

    std::printf("\n; The key map: scan codes and command indices.\n");
    std::printf("%%macro command_scan_codes_bytes 0\n    db ");
    for (std::size_t i = 0; i < command_scan_codes.size(); ++i)
        std::printf("%s0x%02X", i ? ", " : "", command_scan_codes[i]);
    std::printf("\n%%endmacro\n");
    number("command_scan_codes_count", command_scan_codes.size());
    number("scan_esc", scan::esc);
    number("scan_home", scan::home);
    number("scan_up", scan::up);
    number("scan_page_up", scan::page_up);
    number("scan_left", scan::left);
    number("scan_right", scan::right);
    number("scan_end", scan::end);
    number("scan_down", scan::down);
    number("scan_page_down", scan::page_down);
    number("scan_insert", scan::insert);
    number("scan_del", scan::del);
    number("scan_f1", scan::f1);
    number("scan_f10", scan::f10);
    number("command_label", command_label);
    number("command_shift_left", command_shift_left);
    number("command_shift_right", command_shift_right);
    number("command_go_to_top", command_go_to_top);
    number("command_go_to_end", command_go_to_end);
    number("command_exit", command_exit);
    number("command_page_back", command_page_back);
    number("command_page_forward", command_page_forward);
    number("command_line_forward", command_line_forward);
    number("command_line_back", command_line_back);
    number("command_write_document", command_write_document);
    number("command_find_text", command_find_text);
    number("command_continue_find", command_continue_find);
    number("command_go_to_line", command_go_to_line);
    number("command_scroll_forward", command_scroll_forward);
    number("command_scroll_backward", command_scroll_backward);
    number("command_count", command_count);
    number("enter_character", enter_character);
    number("esc_character", esc_character);

    std::printf("\n; The screen, the scrolls, the prompts and the markup.\n");
    number("screen_rows", screen_rows);
    number("screen_columns", screen_columns);
    number("title_row", title_row);
    number("first_text_row", first_text_row);
    number("last_text_row", last_text_row);
    number("text_rows", text_rows);
    number("status_row", status_row);
    number("frame_attribute", frame_attribute);
    number("field_attribute", field_attribute);
    number("shown_attribute", shown_attribute);
    number("lines_per_page", lines_per_page);
    number("shift_step", shift_step);
    number("largest_shift", largest_shift);
    number("search_prompt_column", search_prompt_column);
    number("line_number_prompt_column", line_number_prompt_column);
    number("longest_command_line", longest_command_line);
    number("scroll_none", scroll_none);
    number("scroll_forward", scroll_forward);
    number("scroll_backward", scroll_backward);
    number("scroll_to_top", scroll_to_top);
    number("default_tick_mask", default_tick_mask);
    number("fastest_tick_mask", fastest_tick_mask);
    number("slowest_tick_mask", slowest_tick_mask);
    number("CR", CR);
    number("LF", LF);
    return 0;
}
