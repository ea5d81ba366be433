; Opens LPT1, prints one byte and closes it, again and again, until the
; open fails. Says how many jobs went out, then the failure.
%include "hostile.inc"
main:
    xor si, si
.job:
    mov ah, 3Ch
    xor cx, cx
    mov dx, lpt1
    int 21h
    jc .failed
    mov bx, ax
    mov ah, 40h
    mov cx, 1
    mov dx, lpt1
    int 21h
    mov ah, 3Eh
    int 21h
    inc si
    jmp .job
.failed:
    call put_count_and_answer
    jmp exit

lpt1: db "LPT1", 0
image_end:
