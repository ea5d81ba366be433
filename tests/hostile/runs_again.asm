; Starts the command interpreter (C:\COMMAND.COM, the model's COMSPEC)
; again and again until the start fails. Says how many started, then the
; failure.
%include "hostile.inc"
main:
    xor si, si
    mov [parameters + 4], ds
    mov [parameters + 8], ds
    mov [parameters + 12], ds
.run:
    mov ax, 4B00h
    mov dx, comspec
    mov bx, parameters
    int 21h
    jc .failed
    inc si
    jmp .run
.failed:
    call put_count_and_answer
    jmp exit

comspec:    db "C:\COMMAND.COM", 0
tail:       db 6, "/C DIR", 0Dh
parameters: dw 0, tail, 0, 5Ch, 0, 6Ch, 0
image_end:
