; The line editor behind every prompt: one InputField (M, M text bytes, a
; zero terminator) edited in place on the row where the caller left the
; cursor, always through the BIOS. Enter or Esc ends the editing.

; field_attribute: blank cells and characters just typed; shown_attribute:
; the text as a repaint shows it.

; edit_field: SI = the field; the cursor stands on its first cell. Gives AX =
; the key that ended the editing (AL = 0Dh Enter or 1Bh Esc). Keeps SI.
edit_field:
    mov ah, 03h
    mov bh, 0
    int 10h                         ; DH, DL = the start cell
    mov [edit_start], dx
    call show_field
    mov byte [edit_position], 0
.key:
    mov ah, 00h
    int 16h
    cmp al, esc_character
    je .esc
    cmp al, enter_character
    je .done
    call take_edit_key
    jmp .key
.esc:
    push ax
    call clear_field
    pop ax
.done:
    ret

; take_edit_key: AX = a key other than Enter and Esc, SI = the field. The
; first rule that fits decides; the rules by scan code come first, so that
; the keypad's editing keys act as such with Num Lock on and type nothing.
take_edit_key:
    mov bl, [edit_position]
    mov bh, 0
    lea di, [si + 1 + bx]           ; DI = the byte at p
    mov cl, [si]                    ; CL = M
    cmp ah, scan_del
    je delete_at_p
    cmp ah, scan_left
    je .left
    cmp ah, scan_right
    je .right
    cmp ah, scan_insert
    je .insert_mode
    cmp ah, scan_home
    je .empty
    cmp ah, scan_end
    je .empty
    cmp al, 08h                     ; Backspace
    je .backspace
    cmp bl, cl                      ; typed: at p < M, from 1Ch to 7Fh
    jae .done
    cmp al, 1Ch
    jb .done
    cmp al, 7Fh
    ja .done
    cmp byte [insert_mode], 0
    je .store
    ; The bytes p to M - 2 move one place towards the end; the byte at
    ; M - 1 is lost, even when it belonged to the text.
    push ax
    mov bl, cl
    lea bx, [si + bx]               ; the byte at M - 1
.shift:
    cmp bx, di
    jbe .shifted
    mov ah, [bx - 1]
    mov [bx], ah
    dec bx
    jmp .shift
.shifted:
    call repaint
    pop ax
.store:
    mov [di], al
    mov ah, 09h
    mov bx, field_attribute
    mov cx, 1
    int 10h
    inc byte [edit_position]
    jmp place_cursor
.left:
    ; a trailing space is taken away again
    test bl, bl
    jz .done
    cmp byte [di], 0
    jne .move_left
    cmp byte [di - 1], ' '
    jne .move_left
    mov byte [di - 1], 0
.move_left:
    dec byte [edit_position]
    jmp place_cursor
.right:
    ; past the end of the text a space is appended
    cmp bl, cl
    jae .done
    cmp byte [di], 0
    jne .move_right
    mov byte [di], ' '
.move_right:
    inc byte [edit_position]
    jmp place_cursor
.insert_mode:
    xor byte [insert_mode], 1
.done:
    ret
.empty:
    ; the text emptied and the field painted blank from its first cell,
    ; where the cursor and the edit position go back to
    call clear_field
    mov byte [edit_position], 0
    call place_cursor
    jmp show_field
.backspace:
    test bl, bl
    jz .done
    dec byte [edit_position]
    call place_cursor
    ; runs on into delete_at_p

; delete_at_p: SI = the field. The text closes up over the byte at p, the
; terminator moving in behind; then the repaint.
delete_at_p:
    mov bl, [edit_position]
    mov bh, 0
    mov cl, [si]
    mov ch, 0
    sub cx, bx                      ; M - p bytes move, none at p = M
    jbe repaint
    push si
    lea di, [si + 1 + bx]
    lea si, [di + 1]
    rep movsb
    pop si
; repaint: SI = the field; painted again from its first cell, the cursor
; back at the edit position.
repaint:
    mov dx, [edit_start]
    call set_cursor
    call show_field
; place_cursor: the cursor on the start row, edit_position cells right of
; the start cell.
place_cursor:
    mov dx, [edit_start]
    add dl, [edit_position]
    jmp set_cursor

; show_field: SI = the field, painted from the cursor: M blank cells in 71h,
; then the text up to its zero byte or a CR in 70h, at most M bytes; the
; cursor is put back where it was. Keeps SI.
show_field:
    mov ah, 03h
    mov bh, 0
    int 10h
    push dx
    mov ax, 0900h + ' '
    mov bx, field_attribute
    mov cl, [si]
    mov ch, 0
    int 10h
    mov cl, [si]
    mov ch, 0
    push si
    inc si
.byte:
    lodsb
    test al, al
    jz .painted
    cmp al, CR
    je .painted
    push ax
    call set_cursor
    pop ax
    mov ah, 09h
    mov bx, shown_attribute
    push cx
    mov cx, 1
    int 10h
    pop cx
    inc dx
    loop .byte
.painted:
    pop si
    pop dx
    jmp set_cursor

; clear_field: SI = the field; its M text bytes become zero, the terminator
; untouched.
clear_field:
    mov cl, [si]
    mov ch, 0
    lea di, [si + 1]
    mov al, 0
    rep stosb
    ret

; ask_on_status_row: DI = a prompt ended by a zero byte, SI = the field, CL
; = the field's column. The prompt goes out on row 24 by teletype, then the
; field is edited from that column. Gives AX as edit_field does.
ask_on_status_row:
    push cx
    mov dx, status_row << 8
    call set_cursor
.byte:
    mov al, [di]
    test al, al
    jz .asked
    call teletype
    inc di
    jmp .byte
.asked:
    pop dx
    mov dh, status_row
    call set_cursor
    jmp edit_field
