; Prints five bytes on LPT1, for a printer whose file beside the document
; (LPT1.PRN) may be a link to a file outside. Says the answers.
%include "hostile.inc"
main:
    mov ah, 3Ch
    xor cx, cx
    mov dx, lpt1
    int 21h
    call put_answer
    mov bx, ax
    mov ah, 40h
    mov cx, 5
    mov dx, text
    int 21h
    call put_answer
    mov ah, 3Eh
    int 21h
    call put_answer
    jmp exit

lpt1: db "LPT1", 0
text: db "owned"
image_end:
