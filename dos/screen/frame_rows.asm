; The title and status rows: drawn cell by cell from their 80-byte buffers in
; frame_attribute through the two cell operations, and the Row and Col
; digits.

; draw_title_line: TitleLine on row 0; after the last cell the place moves on
; to column 80, where nothing is written.
draw_title_line:
    mov si, title_line
    xor dx, dx
    call draw_frame_row
    jmp screen_set_position         ; DX = row 0, column 80

; draw_status_line: StatusLine on row 24, the visible cursor first put on
; row 23, column 0 through the BIOS.
draw_status_line:
    mov dx, last_text_row << 8
    call set_cursor
    mov si, status_line
    mov dx, status_row << 8
; draw_frame_row: SI = 80 bytes, DH = the row, DL = 0; for each column the
; place, then the cell. Leaves DL = 80.
draw_frame_row:
    call screen_set_position
    lodsb
    mov bl, frame_attribute
    call screen_put_cell
    inc dx
    cmp dl, screen_columns
    jb draw_frame_row
    ret

; update_status_line: the lowest four digits of top_line + 1 and three of
; column_offset + 1, as unsigned words, into StatusLine, then its drawing.
update_status_line:
    mov ax, [top_line]
    inc ax
    mov di, status_line + 70        ; the units of Row
    mov cx, 4
    call write_digits
    mov ax, [column_offset]
    inc ax
    mov di, status_line + 78        ; the units of Col
    mov cl, 3
    call write_digits
    jmp draw_status_line

; write_digits: AX = the number, DI = the place of its units digit, CX = how
; many digits, written from the units leftwards.
write_digits:
    mov bx, 10
.digit:
    xor dx, dx
    div bx
    add dl, '0'
    mov [di], dl
    dec di
    loop .digit
    ret

; clear_and_draw_title: the text area cleared, then the title row.
clear_and_draw_title:
    call clear_text_area
    jmp draw_title_line
