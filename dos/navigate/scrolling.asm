; Scrolling and paging: the command routines of the cursor and paging keys,
; the two one-line scrolls, and clamp_top_line. Every comparison of top_line
; and column_offset is signed, and sums wrap in 16 bits as they come out.

; clamp_top_line: top_line into the range that fills the text area.
clamp_top_line:
    mov ax, [top_line]
    test ax, ax
    js .to_zero
    mov bx, [line_entries]
    cmp bx, text_rows
    jbe .to_zero                    ; at most 22 lines
    sub bx, text_rows + 1           ; the last full page
    cmp ax, bx
    jle .done
    mov [top_line], bx
.done:
    ret
.to_zero:
    mov word [top_line], 0
    ret

shift_left:
    mov ax, [column_offset]
    sub ax, shift_step
    jns set_column_offset
    xor ax, ax
    jmp set_column_offset

shift_right:
    mov ax, [column_offset]
    add ax, shift_step
    cmp ax, largest_shift
    jle set_column_offset
    mov ax, largest_shift
set_column_offset:
    mov [column_offset], ax
    jmp resume_redraw

; go_to_top: the view back at the first line and column, the document's
; initial colour code applied again.
go_to_top:
    xor ax, ax
    mov [column_offset], ax
    mov [top_line], ax
    call apply_initial_colour
    jmp resume_redraw

go_to_end:
    mov word [column_offset], 0
    mov ax, [line_entries]
    sub ax, text_rows + 1
    jmp set_top_line

page_back:
    mov ax, [top_line]
    test ax, ax
    jz resume_loop_head             ; at the top: nothing, not even a redraw
    sub ax, lines_per_page
    jmp set_top_line

page_forward:
    mov ax, [top_line]
    add ax, lines_per_page
set_top_line:
    mov [top_line], ax
    call clamp_top_line
    jmp resume_redraw

line_forward:
    call scroll_forward_one
    jmp resume_status_update

line_back:
    cmp word [top_line], 0
    je resume_loop_head
    call scroll_back_one
    jmp resume_status_update

; scroll_forward_one: the view one line towards the end, if it can: the text
; area moves up and the line that comes in is drawn on row 23.
scroll_forward_one:
    mov ax, [line_entries]
    cmp ax, text_rows
    jbe .done
    sub ax, text_rows + 1
    cmp [top_line], ax
    jge .done
    inc word [top_line]
    call scroll_text_up
    mov word [draw_row], last_text_row
    mov ax, [top_line]
    add ax, text_rows - 1
    jmp draw_text_line
.done:
    ret

; scroll_back_one: the view one line towards the start, if it is not there:
; the text area moves down and the line that comes in is drawn on row 1.
scroll_back_one:
    cmp word [top_line], 0
    je .done
    dec word [top_line]
    call scroll_text_down
    mov word [draw_row], first_text_row
    mov ax, [top_line]
    jmp draw_text_line
.done:
    ret
