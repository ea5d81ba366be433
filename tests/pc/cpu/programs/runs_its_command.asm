; A hostile program that runs a command of its own choosing: it finds the
; command interpreter in its environment and starts it through load and
; execute with a tail that holds two commands, "touch A" and "touch B",
; parted by a line feed. It draws nothing, and ends with what load and
; execute gave as its return code: 0 when the interpreter ran, the DOS
; error code when it did not.
%include "mz.inc"
    push ds
    mov es, [2Ch]               ; the environment
    xor di, di
.next_entry:
    mov si, comspec
    mov cx, 8
    repe cmpsb
    je .found
.skip:
    cmp byte [es:di - 1], 0
    je .next_entry
    inc di
    jmp .skip
.found:
    push es
    pop ds
    mov dx, di                  ; DS:DX the interpreter's path
    pop es                      ; ES the program's segment
    mov [es:parameters + 4], es
    mov [es:parameters + 8], es
    mov [es:parameters + 12], es
    mov bx, parameters
    mov ax, 4B00h
    int 21h
    jc .failed
    xor ax, ax
.failed:
    mov ah, 4Ch                 ; AL: the error code, or 0
    int 21h

comspec:    db "COMSPEC="
tail:       db 18, "/C touch A", 0Ah, "touch B", 0Dh
parameters: dw 0, tail, 0, 5Ch, 0, 6Ch, 0
image_end:
