; Screen output: the video-mode check, the two cell operations on the BIOS
; path or straight into video memory, and the window operations on the text
; area, which always go through the BIOS.

; check_video_mode: returns when the mode is 2, 3 or 7, with video_segment
; and crt_status_port set for it; any other mode ends the program with the
; refusal.
check_video_mode:
    mov ah, 0Fh
    int 10h                         ; AL = the mode
    cmp al, 7
    je .usable                      ; monochrome: B000h and 3BAh, as the image starts
    mov word [video_segment], 0B800h
    mov word [crt_status_port], 3DAh
    cmp al, 2
    je .usable
    cmp al, 3
    je .usable
    mov dx, wrong_video_mode_message
    mov ah, 09h
    int 21h
    int 20h
.usable:
    ret

; set_cursor: the visible cursor of page 0 to row DH, column DL.
; Keeps CX, DX, SI, DI.
set_cursor:
    mov ah, 02h
    mov bh, 0
    int 10h
    ret

; teletype: AL at the cursor of page 0, the cursor moving on.
; Keeps CX, DX, SI, DI.
teletype:
    mov ah, 0Eh
    mov bh, 0
    int 10h
    ret

; screen_set_position: DH = row, DL = column; the place the next
; screen_put_cell fills. Keeps CX, DX, SI, DI.
screen_set_position:
    cmp byte [direct_video], 0
    je set_cursor
    mov al, screen_columns
    mul dh
    add al, dl
    adc ah, 0
    shl ax, 1
    mov [video_offset], ax
    ret

; screen_put_cell: AL = character, BL = attribute, one cell at the place last
; set. The direct store waits for the start of a retrace interval: a retrace
; already under way is let pass, and interrupts are off from the wait for the
; bit to rise until the store is done. Keeps DX and SI.
screen_put_cell:
    cmp byte [direct_video], 0
    jne .direct
    mov ah, 09h
    mov bh, 0
    mov cx, 1
    int 10h
    ret
.direct:
    mov ah, bl
    xchg ax, cx                     ; CX = the cell
    push dx
    mov dx, [crt_status_port]
.in_retrace:
    in al, dx
    test al, 1
    jnz .in_retrace
    cli
.out_of_retrace:
    in al, dx
    test al, 1
    jz .out_of_retrace
    push es
    mov es, [video_segment]
    mov di, [video_offset]
    mov [es:di], cx
    pop es
    sti
    pop dx
    ret

; clear_text_area, scroll_text_up, scroll_text_down: rows 1 to 23, all 80
; columns, filled in text_attribute.
clear_text_area:
    mov ax, 0700h
    jmp text_area_window
scroll_text_up:
    mov ax, 0601h
    jmp text_area_window
scroll_text_down:
    mov ax, 0701h
text_area_window:
    mov bh, [text_attribute]
    mov cx, first_text_row << 8
    mov dx, last_text_row << 8 | (screen_columns - 1)
    int 10h
    ret
