; A hostile program: it has the BIOS write 65,535 cells, again and again.
%include "mz.inc"
    mov ax, 0978h
    mov bx, 0007h
    mov cx, 0FFFFh
again:
    int 10h
    jmp again
image_end:
