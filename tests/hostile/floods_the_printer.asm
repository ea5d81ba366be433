; Writes 65535 bytes at a time to LPT1 without ever closing it, until a
; write fails. Says how many writes the printer took, then the failure.
%include "hostile.inc"
main:
    mov ah, 3Ch
    xor cx, cx
    mov dx, lpt1
    int 21h
    mov bx, ax
    xor si, si
.write:
    mov ah, 40h
    mov cx, 0FFFFh
    xor dx, dx
    int 21h
    jc .failed
    inc si
    jmp .write
.failed:
    call put_count_and_answer
    jmp exit

lpt1: db "LPT1", 0
image_end:
