; The line renderer: the text area drawn line by line from top_line, each
; line shifted by column_offset, with the '~' markup read as it is drawn.

; draw_text_area: rows 1 to 23 from line top_line on; stops at the first
; number that is no line of the document, leaving draw_row there.
draw_text_area:
    mov word [draw_row], first_text_row
    mov ax, [top_line]
    mov cx, text_rows
.row:
    push ax
    push cx
    call draw_text_line
    pop cx
    pop ax
    jc .done
    inc ax
    inc word [draw_row]
    loop .row
.done:
    ret

; draw_text_line: AX = a line number; the line drawn on row draw_row, placed
; by skip_columns. Gives CF set when AX is no line of the document.
draw_text_line:
    call line_address
    jc .done
    call skip_columns
    jnc draw_line
    clc
.done:
    ret

; line_address: AX = a line number. Gives SI = the address of the line's
; first byte and CF clear, or CF set when AX is below 0 or not below N - 1.
; Keeps AX.
line_address:
    test ax, ax
    js .none
    mov si, ax
    inc si
    cmp si, [line_entries]
    jae .none
    shl si, 1
    add si, [line_table_address]
    mov si, [si - 2]
    ret                             ; CF clear from the add, which cannot carry
.none:
    stc
    ret

; skip_columns: SI = a line's first byte. Passes over column_offset bytes,
; counted raw as an unsigned word; gives SI behind them and CF clear, or CF
; set when one of them ends the line (the line has no visible part).
skip_columns:
    mov cx, [column_offset]
    jcxz .visible
.byte:
    lodsb
    call is_line_end
    je .invisible
    loop .byte
.visible:
    clc
    ret
.invisible:
    stc
    ret

; is_line_end: ZF set when AL is CR or LF.
is_line_end:
    cmp al, CR
    je .end
    cmp al, LF
.end:
    ret

; draw_line: SI = the position to draw from, on row draw_row, columns 0 to
; 79. Returns with CF clear when the line is done or the row is full; an
; embedded command may abandon the drawing and go on elsewhere.
draw_line:
    cmp byte [quit_requested], 0
    jne .done
    mov dh, [draw_row]
    mov dl, 0
.column:
    call screen_set_position
.take:                              ; take bytes until one of them fills the column
    lodsb
    call is_line_end
    je .done
    cmp al, '~'
    jne .cell
    mov ah, [si]                    ; the next byte, not taken
    cmp ah, '~'
    jne .not_tilde
    inc si
    jmp .cell
.not_tilde:
    cmp ah, '{'
    je .take                        ; the brace is the next byte taken, drawn as it is
    cmp ah, '/'
    jne .not_command
    call run_embedded_command       ; SI = next; CF set when it drew a frame row
    jnc .take
    call screen_set_position
    jmp .take
.not_command:
    cmp ah, '#'
    jne .not_label
    inc si                          ; the '#' and the label character
    inc si
    jmp .take
.not_label:
    mov al, ah
    call hex_value
    mov al, '~'
    jnc .cell                       ; the next byte is read as the line's next byte
    call parse_colour_code          ; without a second digit nothing is taken,
    jmp .take                       ; and the digit is drawn as the next byte
.cell:
    cmp byte [output_suppressed], 0
    jne .next_column
    mov bl, [text_attribute]
    call screen_put_cell
.next_column:
    inc dx
    cmp dl, screen_columns
    jb .column
.done:
    clc
    ret

; hex_value: AL = a byte. Gives CF set and AL = its value when it is a hex
; digit ('0' to '9', 'A' to 'F', 'a' to 'f'), CF clear otherwise.
hex_value:
    cmp al, '0'
    jb .not_hex
    cmp al, '9' + 1
    jb .digit
    and al, 0DFh                    ; 'a' to 'f' as 'A' to 'F'
    cmp al, 'A'
    jb .not_hex
    cmp al, 'F' + 1
    jnb .not_hex
    sub al, 7
.digit:
    and al, 0Fh
    stc
    ret
.not_hex:
    clc
    ret

; parse_colour_code: SI = a position. When the two bytes there are hex
; digits, text_attribute becomes their value and SI moves on past them;
; otherwise nothing changes.
parse_colour_code:
    mov al, [si]
    call hex_value
    jnc .done
    mov ah, al
    mov al, [si + 1]
    call hex_value
    jnc .done
    mov cl, 4
    shl ah, cl
    or al, ah
    mov [text_attribute], al
    inc si
    inc si
.done:
    ret

; apply_initial_colour: a colour code at the very start of the text.
apply_initial_colour:
    mov si, text_start
    cmp byte [si], '~'
    jne .done
    inc si
    jmp parse_colour_code
.done:
    ret
