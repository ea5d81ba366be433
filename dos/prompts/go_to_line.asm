; Go to line: N asks for a line number and brings that line to the top.

; go_to_line: the command routine of N; ends in the redraw.
go_to_line:
    mov di, go_to_line_prompt
    mov si, line_number_field
    mov cl, line_number_prompt_column
    call ask_on_status_row
    cmp al, enter_character
    jne .unchanged
    inc si                          ; the text
    cmp byte [si], 0
    je .unchanged
    ; Up to three leading spaces, then digits, the two together in at most
    ; the field's four positions; a space or the end of the text behind the
    ; digits completes the number, and nothing behind that space is read.
    mov cx, 4
.leading_space:
    lodsb
    cmp al, ' '
    jne .first_digit
    loop .leading_space
    jmp .unchanged                  ; four spaces
.first_digit:
    xor bx, bx                      ; the number
.digit:
    sub al, '0'
    cmp al, 9
    ja .unchanged                   ; any other byte
    mov ah, 0
    xchg ax, bx
    mov dx, 10
    mul dx
    add bx, ax
    dec cx
    jz .number                      ; a digit at the last position completes it
    lodsb
    cmp al, ' '
    je .number
    test al, al
    jnz .digit
.number:
    cmp bx, [line_entries]
    ja .unchanged
    dec bx                          ; line numbers count from 1; 0 is the first line too
    jns .set
    inc bx
.set:
    mov [top_line], bx
.unchanged:
    jmp resume_redraw
