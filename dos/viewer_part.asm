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
; frame/command_loop.asm beside src/frame/command_loop.cpp, and so on.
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

CR equ 0Dh
LF equ 0Ah
text_start equ 1768h

; The stack pointer the command loop works with: the entry stub's call has
; left its return address at 15D9h. Every entry of the loop puts the stack
; back here, so that nothing of an abandoned drawing stays on it.
loop_stack equ 15D9h

; ---------------------------------------------------------------- 100h
; Entry stub, 14 bytes. DOS starts here with code, data and stack in the
; prefix's segment; the stack moves into the image before anything is
; pushed. start_viewer never returns; the INT 20h behind the call is only a
; guard. The last two bytes, never run, are a CR LF so that TYPE starts the
; banner on a line of its own after the header's odd characters.
entry_stub:
    expect_address 100h
    mov sp, 15DBh
    call start_viewer
    int 20h
    nop
    nop
    nop
    nop
    db CR, LF
    expect_address 10Eh

; ---------------------------------------------------------------- 10Eh
; Banner for DOS's TYPE command, 389 bytes. The builder writes its text;
; here it is zero bytes and the 1Ah that ends it at 292h.
banner:
    pad_to 292h
    db 1Ah
    expect_address 293h

; ---------------------------------------------------------------- 293h
press_any_key_message:
    db CR, LF, "Press any key to continue.......$"
    expect_address 2B6h

wrong_video_mode_message:
    db 07h, "Wrong video mode, cannot display text", CR, LF, "$"
    expect_address 2DFh

; ---------------------------------------------------------------- 2DFh
video_segment:      dw 0B000h
crt_status_port:    dw 3BAh
video_offset:       dw 0
scroll_request:     db 0
quit_requested:     db 0
output_suppressed:  db 0
pending_label:      db 0
                    db 0            ; reserved
keys_locked:        db 0
direct_video:       db 0
    expect_address 2ECh

; ---------------------------------------------------------------- 2ECh
; Viewer code, up to F4Fh.
    expect_address 2ECh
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
%include "viewer/viewer_data.asm"
viewer_code_end:
    end_region "the viewer code", 0F50h

; ---------------------------------------------------------------- F50h
; Variables, prompts and buffers, up to 1673h.
    dd 0                            ; reserved
    expect_address 0F54h
write_prompt:
    db "  If you want to write to a file enter the file name.", CR, LF
    db "  If you want to print the file enter LPT1 or LPT2", CR, LF
    db LF
    db "  ENTER: $"
    expect_address 0FCAh

file_name_field:
    db 64
    times 64 db 0
    db 0
    expect_address 100Ch
    db 0                            ; reserved
text_attribute:
    db 1Fh                          ; the package's initial attribute
    expect_address 100Eh

status_line:
help_text:
    db "Esc=Quit,T=Write,F=Find,C=Cont,Keys="
    db 18h, ",", 19h, ",", 1Ah, ",", 1Bh, ","
    db "PgUp,PgDn,Home,End,"
    expect_address 100Eh + 63
    db "Row=0000,Col=000 "
    expect_address 105Eh
    times 39 db " "                 ; never shown
    expect_address 1085h

command_scan_codes:
    db 4Bh, 4Dh, 47h, 4Fh, 01h, 49h, 51h, 50h, 48h, 14h, 21h, 2Eh, 31h, 1Fh, 16h
    expect_address 1094h
    db 0                            ; reserved
title_line:
    times 81 db 0                   ; the document's title, centred
    expect_address 10E6h

search_length:
    dw 0
search_field:
    db 63
    times 63 db 0
    db 0
    expect_address 1129h

go_to_line_prompt:
    db CR, "Enter line number:"
    times 61 db " "
    db 0
    expect_address 117Ah

line_number_field:
    db 4
    times 4 db 0
    db 0
    expect_address 1180h

search_prompt:
    db CR, "Enter string:"
    times 66 db " "
    db 0
    expect_address 11D1h

top_line:           dw 0
column_offset:      dw 0
draw_row:           dw 0
text_length:        dw 0            ; the three parameter words of the package
line_entries:       dw 0
line_table_address: dw 0
    expect_address 11DDh

stack:
    times 1022 db 0
stack_top:
    expect_address 15DBh
    dw 0                            ; reserved
saved_stack:
    dw 0, 0                         ; segment, offset
    dd 0                            ; reserved
    expect_address 15E5h

command_tail:
    times 129 db 0
    expect_address 1666h

exec_parameters:
    dw 0                            ; environment: a copy of the viewer's
    dw command_tail, 0              ; each segment word is set at every run
    dw 5Ch, 0                       ; the prefix's file control blocks
    dw 6Ch, 0
    expect_address 1674h

; ---------------------------------------------------------------- 1674h
; Code of run_command, up to 1767h.
%include "output/run_command.asm"
run_command_end:
    end_region "run_command", 1768h

; ---------------------------------------------------------------- 1768h
; The document text begins here; the builder appends it.
    expect_address 1768h
