; The viewer's part of the document executable: addresses 100h to 1767h of
; the program's segment, as DOS loads the image behind the program segment
; prefix. The builder copies these bytes, writes the document's title,
; initial attribute, parameter words and banner into their places, and
; appends the text and its line table from 1768h on.
;
; Every item stands at a fixed address that the viewer's code and the
; builder rely on. `expect_address` stops the assembly with "TIMES value
; ... is negative" on the line that names an item when that item has moved;
; `end_region` fills a code region with zero bytes up to its end and stops
; the assembly with the region's name when its code has overflowed.
;
; The code is the viewer in 8086 instructions, one include file per job,
; laid out as the C++ viewer's folders are and with the same routine names:
; frame/command_loop.asm beside src/viewer/frame/command_loop.cpp, and so on.
;
; Conventions of every routine: DS = ES = SS = the program's segment (a
; routine that changes ES puts it back), the direction flag clear. A routine's
; comment block says what it takes and gives in which registers; any other
; general register may be changed. Text positions are addresses: the text's
; byte k stands at text_start + k.

bits 16
cpu 8086
org 100h

; The build asks for a map of the symbols, from which it reads the bytes
; each code region uses.
%ifdef MAP_FILE
[map symbols MAP_FILE]
%endif

%define address ($ - $$ + 100h)

%macro expect_address 1
    times -(address != (%1)) db 0
%endmacro

; end_region NAME, END: the code before it belongs to the region that ends
; at END (exclusive); the rest of the region is zero bytes.
%macro end_region 2
  %if address > (%2)
    %error %1 overflows its region by (address - (%2)) bytes
  %endif
    times (%2) - address db 0
%endmacro

%macro pad_to 1
    times (%1) - address db 0
%endmacro

; The facts shared with the C++ viewer, printed from its definitions at
; build time: every address below, the system's texts, the key map and the
; numbers the routines use (CR, LF, text_start, status_row, shift_step...).
%include "shared_facts.inc"

; The stack pointer the command loop works with: the entry stub's call has
; left its return address just below the initial stack pointer. Every entry
; of the loop puts the stack back here, so that nothing of an abandoned
; drawing stays on it.
loop_stack equ initial_stack_pointer - 2

; ---------------------------------------------------------------- 100h
; Entry stub, 14 bytes. DOS starts here with code, data and stack in the
; prefix's segment; the stack moves into the image before anything is
; pushed. start_viewer never returns; the INT 20h behind the call is only a
; guard. The last two bytes, never run, are a CR LF so that TYPE starts the
; banner on a line of its own after the header's odd characters.
entry_stub:
    expect_address entry_stub_at
    mov sp, initial_stack_pointer
    call start_viewer
    int 20h
    nop
    nop
    nop
    nop
    db CR, LF
    expect_address banner_at

; ---------------------------------------------------------------- 10Eh
; Banner for DOS's TYPE command, 389 bytes. The builder writes its text;
; here it is zero bytes and the 1Ah that ends it at 292h.
banner:
    pad_to banner_end - 1
    db 1Ah
    expect_address press_any_key_message_at

; ---------------------------------------------------------------- 293h
press_any_key_message:
    press_any_key_message_bytes
    expect_address wrong_video_mode_message_at

wrong_video_mode_message:
    wrong_video_mode_message_bytes
    expect_address video_segment_at

; ---------------------------------------------------------------- 2DFh
video_segment:      dw 0B000h
    expect_address crt_status_port_at
crt_status_port:    dw 3BAh
    expect_address video_offset_at
video_offset:       dw 0
    expect_address scroll_request_at
scroll_request:     db 0
    expect_address quit_requested_at
quit_requested:     db 0
    expect_address output_suppressed_at
output_suppressed:  db 0
    expect_address pending_label_at
pending_label:      db 0
                    db 0            ; reserved
    expect_address keys_locked_at
keys_locked:        db 0
    expect_address direct_video_at
direct_video:       db 0
    expect_address start_viewer_at

; ---------------------------------------------------------------- 2ECh
; Viewer code, up to F4Fh.
%include "frame/command_loop.asm"
%include "screen/screen_output.asm"
%include "screen/frame_rows.asm"
%include "render/line_renderer.asm"
%include "render/embedded_commands.asm"
%include "navigate/scrolling.asm"
%include "navigate/auto_scroll.asm"
%include "prompts/line_editor.asm"
%include "prompts/go_to_line.asm"
%include "prompts/search_order.asm"
%include "prompts/text_search.asm"
%include "prompts/label_jumps.asm"
%include "output/write_document.asm"
%include "core/viewer_data.asm"
viewer_code_end:
    end_region "the viewer code", write_prompt_at - 4

; ---------------------------------------------------------------- F50h
; Variables, prompts and buffers, up to 1673h.
    dd 0                            ; reserved
    expect_address write_prompt_at
write_prompt:
    write_prompt_bytes
    expect_address file_name_field_at

file_name_field:
    db 64
    times 64 db 0
    db 0
    db 0                            ; reserved
    expect_address text_attribute_at
text_attribute:
    db 1Fh                          ; the package's initial attribute
    expect_address status_line_at

status_line:
help_text:
    initial_status_line_bytes
    times 39 db " "                 ; never shown
    expect_address command_scan_codes_at

command_scan_codes:
    command_scan_codes_bytes
    db 0                            ; reserved
    expect_address title_line_at
title_line:
    times title_line_size db 0      ; the document's title, centred
    expect_address search_length_at

search_length:
    dw 0
    expect_address search_field_at
search_field:
    db 63
    times 63 db 0
    db 0
    expect_address go_to_line_prompt_at

go_to_line_prompt:
    go_to_line_prompt_bytes
    expect_address line_number_field_at

line_number_field:
    db 4
    times 4 db 0
    db 0
    expect_address search_prompt_at

search_prompt:
    search_prompt_bytes
    expect_address top_line_at

top_line:           dw 0
    expect_address column_offset_at
column_offset:      dw 0
    expect_address draw_row_at
draw_row:           dw 0
    expect_address text_length_at
text_length:        dw 0            ; the three parameter words of the package
    expect_address line_entries_at
line_entries:       dw 0
    expect_address line_table_address_at
line_table_address: dw 0
    expect_address stack_at

stack:
    times initial_stack_pointer - stack_at db 0
stack_top:
    expect_address initial_stack_pointer
    dw 0                            ; reserved
    expect_address saved_stack_at
saved_stack:
    dw 0, 0                         ; segment, offset
    dd 0                            ; reserved
    expect_address command_tail_at

command_tail:
    times exec_parameters_at - command_tail_at db 0
    expect_address exec_parameters_at

exec_parameters:
    dw 0                            ; environment: a copy of the viewer's
    dw command_tail, 0              ; each segment word is set at every run
    dw 5Ch, 0                       ; the prefix's file control blocks
    dw 6Ch, 0
    expect_address run_command_at

; ---------------------------------------------------------------- 1674h
; Code of run_command, up to 1767h.
%include "output/run_command.asm"
run_command_end:
    end_region "run_command", text_start

; ---------------------------------------------------------------- 1768h
; The document text begins here; the builder appends it.
    expect_address text_start
