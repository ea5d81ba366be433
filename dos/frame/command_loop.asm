; Start-up, the command loop with its key map, and the exit.
;
; The loop is a trampoline: a command routine never returns to the loop, it
; jumps to the entry at which the loop goes on (resume_redraw,
; resume_status_update, resume_loop_head, or one of the one-line scrolls
; before a redraw), and every entry first puts the stack back at loop_stack.
; A drawing that an embedded command abandons jumps to its continuation the
; same way, so nothing of it stays on the stack however often it happens.

; The steps a drawing of the loop starts from, as note_drawing_start records
; them.
step_redraw               equ 0
step_scroll_back_redraw   equ 1
step_scroll_forward_redraw equ 2

; start_viewer: the program's entry; never returns.
start_viewer:
    cld
    call check_video_mode           ; returns only when the mode is usable
    mov word [top_line], 0
    call apply_initial_colour
    ; runs on into the redraw

; resume_redraw: the whole screen again, then the status update and the
; loop head.
resume_redraw:
    mov sp, loop_stack
    mov al, step_redraw
    call note_drawing_start
redraw_screen:
    call clear_and_draw_title
    call draw_text_area             ; a drawing that is abandoned goes on elsewhere

; resume_status_update: the Row and Col digits and the status row, then the
; bell a failed write asked for, then the loop head.
resume_status_update:
    mov sp, loop_stack
    mov byte [moves_held], 0
    call update_status_line
    cmp byte [bell_pending], 0
    je resume_loop_head
    mov byte [bell_pending], 0
    mov al, 07h
    call teletype

; resume_loop_head: the requests the drawing left, in their order, then a
; key and its command routine.
resume_loop_head:
    mov sp, loop_stack
    cmp byte [quit_requested], 0
    jne exit_viewer
    mov al, 0
    xchg al, [pending_label]
    test al, al
    jz .no_label
    mov byte [scroll_request], 0
    jmp go_to_label                 ; AL = the label character
.no_label:
    mov al, [scroll_request]
    cmp al, scroll_forward
    je auto_scroll_forward
    cmp al, scroll_backward
    je auto_scroll_backward
    cmp al, scroll_to_top
    jne .read_key
    mov byte [scroll_request], 0
    jmp go_to_top
.read_key:
    call read_command_key           ; BX = the command index, AL = the label
    cmp bl, command_line_back       ; every mapped key but Up shows the text again
    je .locked
    mov byte [output_suppressed], 0
.locked:
    cmp byte [keys_locked], 0
    je .run
    cmp bl, 0                       ; F1 to F10
    je .run
    cmp bl, 5                       ; Esc
    jne .read_key
.run:
    shl bx, 1
    jmp [command_routines + bx]

; The one-line scrolls of "~/U" and "~/D", each followed by a redraw.
resume_scroll_back_then_redraw:
    mov sp, loop_stack
    mov al, step_scroll_back_redraw
    call note_drawing_start
    call scroll_back_one
    jmp resume_redraw

resume_scroll_forward_then_redraw:
    mov sp, loop_stack
    mov al, step_scroll_forward_redraw
    call note_drawing_start
    call scroll_forward_one
    jmp resume_redraw

; note_drawing_start: AL = the step about to draw. The drawings since a key
; follow one another as a function of where they start, so a document whose
; commands bring their own lines back into view repeats a start: the one of
; the drawing just before, or the one of the last drawing whose count since
; the key was a power of two. From that repeat until the next key,
; moves_held is set for the loop's drawings, and the document cannot keep
; the viewer from the next key.
note_drawing_start:
    mov di, this_start
    stosb                           ; the step
    mov si, scroll_request          ; the flags, scroll_request to direct_video
    mov cx, 7
    rep movsb
    mov si, top_line                ; top_line and column_offset
    movsw
    movsw
    mov al, [text_attribute]
    stosb
    mov ax, [drawings_since_key]
    test ax, ax
    jz .noted
    mov di, previous_start
    call same_start
    je .repeated
    mov di, checkpoint_start
    call same_start
    jne .noted
.repeated:
    mov byte [repeat_found], 1
.noted:
    mov bl, [repeat_found]
    mov [moves_held], bl
    inc ax
    mov [drawings_since_key], ax
    mov dx, ax
    dec dx
    test ax, dx
    jnz .previous
    mov di, checkpoint_start
    call copy_start
.previous:
    mov di, previous_start
copy_start:                         ; this_start into the record at DI
    mov si, this_start
    mov cx, drawing_start_size
    rep movsb
    ret
same_start:                         ; ZF set when the record at DI is this_start
    mov si, this_start
    mov cx, drawing_start_size
    repe cmpsb
    ret

; read_command_key: waits for a key that maps to a command. Gives BX = the
; command index (0 to 15) and, for index 0, AL = the label character.
read_command_key:
    xor ah, ah
    int 16h                         ; AH = scan code, AL = character code
    mov word [drawings_since_key], 0
    mov byte [repeat_found], 0
    cmp al, 'S'
    je .toggle
    cmp al, 's'
    jne .map
.toggle:
    xor byte [direct_video], 1
    jmp read_command_key
.map:
    mov al, ah
    mov di, command_scan_codes
    mov cx, command_scan_codes_count
    repne scasb
    jne .function_key
    mov bx, di                      ; DI is one past the code found at p
    sub bx, command_scan_codes      ; p + 1
    ret
.function_key:
    cmp al, scan_f1
    jb read_command_key
    cmp al, scan_f10
    ja read_command_key
    sub al, scan_f1 - '1'           ; '1' to '9'
    cmp al, '1' + 9
    jne .label
    mov al, '0'                     ; F10
.label:
    xor bx, bx
    ret

; exit_viewer: the status row blank in 17h, the cursor on row 23, the end.
exit_viewer:
    mov ax, 0700h
    mov bh, 17h
    mov cx, status_row << 8
    mov dx, status_row << 8 | (screen_columns - 1)
    int 10h
    mov dx, last_text_row << 8
    call set_cursor
    mov ax, 4C00h
    int 21h

; The command routines in the order of the command indices: index 0 for F1
; to F10, then one for each code of command_scan_codes, in its order. Each
; entry names its index, and the assembly stops when one stands elsewhere.
%macro routine 2
    times -(($ - command_routines) / 2 != (%1)) db 0
    dw %2
%endmacro
command_routines:
    routine command_label, go_to_label
    routine command_shift_left, shift_left
    routine command_shift_right, shift_right
    routine command_go_to_top, go_to_top
    routine command_go_to_end, go_to_end
    routine command_exit, exit_viewer
    routine command_page_back, page_back
    routine command_page_forward, page_forward
    routine command_line_forward, line_forward
    routine command_line_back, line_back
    routine command_write_document, write_document
    routine command_find_text, find_text
    routine command_continue_find, continue_find
    routine command_go_to_line, go_to_line
    routine command_scroll_forward, auto_scroll_forward
    routine command_scroll_backward, auto_scroll_backward
    times -(($ - command_routines) / 2 != command_count) db 0
