; Embedded commands: "~/" and a letter, met by draw_line as it draws. Most
; set a request or a flag and let the line go on; F and H replace the help
; text or the title and draw their row; W waits for a key; U, D, T, X and "{"
; act at once and abandon the drawing.

; run_embedded_command: SI = the '/' of a "~/". Takes the '/', the letter and
; the text that belongs to it. Gives SI = the position after them, with CF
; set when the title or status row was drawn; keeps DX. Or does not return:
; the drawing is abandoned and the loop goes on where the command says.
run_embedded_command:
    inc si
    lodsb                           ; the letter
    cmp byte [moves_held], 0
    je .act
    ; In a drawing that repeats one since the last key, the commands that
    ; move the view or ask for a move are taken and do nothing.
    mov di, move_letters
    mov cx, move_letters_count
    repne scasb
    jne .act
    cmp al, '{'
    je skip_braced_text
    cmp al, 'X'
    jne .goes_on
    lodsb
    cmp al, '{'
    je skip_braced_text
.goes_on:
    clc
    ret
.act:
    cmp al, 'U'
    je resume_scroll_back_then_redraw
    cmp al, 'D'
    je resume_scroll_forward_then_redraw
    cmp al, 'T'
    je go_to_top
    cmp al, '{'
    je embedded_find
    cmp al, 'X'
    jne .not_run
    call run_command
    jmp go_to_top
.not_run:
    ; S, B, Z, Q, O, N, P, R: a flag takes a value
    mov di, flag_commands
    mov cx, flag_commands_count
.flag:
    cmp al, [di]
    je .set_flag
    add di, 3
    loop .flag
    cmp al, 'W'
    je .pause
    cmp al, 'F'
    je .help_text
    cmp al, 'H'
    je .title
    cmp al, '0'
    jb .goes_on
    cmp al, '9'
    ja .goes_on
    mov [pending_label], al
    jmp .goes_on
.set_flag:
    mov bl, [di + 1]
    mov bh, 0
    mov al, [di + 2]
    mov [scroll_request + bx], al
    jmp .goes_on

.pause:
    ; keys typed before the line was drawn are dropped; Esc ends the viewer
    mov ah, 01h
    int 16h
    jz .wait
    mov ah, 00h
    int 16h
    jmp .pause
.wait:
    mov ah, 00h
    int 16h
    cmp al, esc_character
    je exit_viewer
    jmp .goes_on

.help_text:
    mov di, help_text
    mov cx, help_text_size
    mov bx, draw_status_line
    jmp .replace
.title:
    mov di, title_line
    mov cx, title_line_size
    mov bx, draw_title_line
.replace:
    call replace_text
    jnc .goes_on
    push si
    push dx
    call bx
    pop dx
    pop si
    stc
    ret

; replace_text: SI = the byte after F or H, DI = the field, CX = its size.
; The field becomes spaces, then takes the braced text from its first byte
; on; the text runs to '}' or the line's CR, neither copied, and only as much
; as the field holds is kept. Gives SI past what was taken, CF set when the
; text was braced.
replace_text:
    push di
    push cx
    mov al, ' '
    rep stosb
    pop cx
    pop di
    lodsb
    cmp al, '{'
    jne .unbraced
.copy:
    call take_braced_byte
    je .braced
    jcxz .copy                      ; beyond the field: taken, not kept
    stosb
    dec cx
    jmp .copy
.braced:
    stc
    ret
.unbraced:
    clc
    ret

; skip_braced_text: SI just after a '{'; takes bytes up to '}' or CR. CF
; clear.
skip_braced_text:
    call take_braced_byte
    jne skip_braced_text
    clc
    ret

; take_braced_byte: AL = the byte at SI, taken. ZF set when it ends the text
; of F, H, X or "{": a '}' or the line's CR.
take_braced_byte:
    lodsb
    cmp al, '}'
    je .done
    cmp al, CR
.done:
    ret

; The letters that move the view or ask for a move.
move_letters:
    db "UDTSBZX{0123456789"
move_letters_count equ $ - move_letters

; The letter, the flag's place counted from scroll_request, the value it
; takes.
flag_commands:
    db 'S', scroll_request - scroll_request, scroll_forward
    db 'B', scroll_request - scroll_request, scroll_backward
    db 'Z', scroll_request - scroll_request, scroll_to_top
    db 'Q', quit_requested - scroll_request, 0FFh
    db 'O', output_suppressed - scroll_request, 0FFh
    db 'N', output_suppressed - scroll_request, 00h
    db 'P', keys_locked - scroll_request, 01h
    db 'R', keys_locked - scroll_request, 00h
flag_commands_count equ ($ - flag_commands) / 3
