; DOS's console and programs, used as the viewer uses them: a '$'-ended
; text with a tab, the memory block shrunk and then asked to grow too far,
; the command interpreter found in the environment and run with a command
; tail through a parameter block, another program refused, and the end
; with a return code. Its twin is in service_fixture_test.cpp.
%include "mz.inc"
%include "run_comspec.inc"
    mov ah, 09h
    mov dx, text
    int 21h
    mov ah, 4Ah                 ; the block cut to 100h paragraphs
    mov bx, 100h
    int 21h
    mov ah, 4Ah                 ; and asked for more than there is
    mov bx, 0FFFFh
    int 21h

    run_comspec comspec, parameters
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
