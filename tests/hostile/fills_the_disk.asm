; Writes 65535 bytes at a time to one file until a write takes fewer, then
; once more. Says how many writes took everything, then the two answers.
%include "hostile.inc"
main:
    mov ah, 3Ch
    xor cx, cx
    mov dx, big
    int 21h
    mov bx, ax
    xor si, si                  ; the writes that took everything
.write:
    mov ah, 40h
    mov cx, 0FFFFh
    xor dx, dx
    int 21h
    jc .short
    cmp ax, cx
    jne .took_fewer
    inc si
    jmp .write
.took_fewer:
    clc                         ; (the compare left the carry set)
.short:
    call put_count_and_answer
    mov ah, 40h
    mov cx, 0FFFFh
    xor dx, dx
    int 21h
    call put_answer
    mov ah, 3Eh
    int 21h
    jmp exit

big: db "BIG.DAT", 0
image_end:
