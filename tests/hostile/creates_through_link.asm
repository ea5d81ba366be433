; Creates OUT.TXT, writes to it and closes it, whatever OUT.TXT is: a link
; to a file outside, a link that leads nowhere, a second name of a file
; outside. Says the answers of the create, the write and the close.
%include "hostile.inc"
main:
    mov ah, 3Ch
    xor cx, cx
    mov dx, out_txt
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
    mov ax, 3D02h               ; and opened where it is there already
    mov dx, out_txt
    int 21h
    call put_answer
    jmp exit

out_txt: db "out.txt", 0
text:    db "owned"
image_end:
