; DOS's console and programs, used as the viewer uses them: a '$'-ended
; text with a tab, the memory block shrunk and then asked to grow too far,
; the command interpreter found in the environment and run with a command
; tail through a parameter block, another program refused, and the end
; with a return code. Its twin is in service_fixture_test.cpp.
%include "mz.inc"
    mov ah, 09h
    mov dx, text
    int 21h
    mov ah, 4Ah                 ; the block cut to 100h paragraphs
    mov bx, 100h
    int 21h
    mov ah, 4Ah                 ; and asked for more than there is
    mov bx, 0FFFFh
    int 21h

    ; COMSPEC= in the environment, whose segment is at 2Ch in the prefix.
    push ds
    mov es, [2Ch]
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
    pop es                      ; ES the program's segment again
    mov [es:parameters + 4], es
    mov [es:parameters + 8], es
    mov [es:parameters + 12], es
    mov bx, parameters
    mov ax, 4B00h
    int 21h
    push es
    pop ds
    mov dx, other               ; a program of its own choosing
    mov ax, 4B00h
    int 21h
    mov ax, 4C07h
    int 21h

text:       db "a", 9, "b", 0Dh, 0Ah, "$"
comspec:    db "COMSPEC="
other:      db "C:\OTHER.COM", 0
tail:       db 6, "/C DIR", 0Dh
parameters: dw 0, tail, 0, 5Ch, 0, 6Ch, 0
image_end:
