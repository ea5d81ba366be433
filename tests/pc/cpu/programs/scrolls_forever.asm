; A hostile program: it has the BIOS clear the whole screen, again and
; again.
%include "mz.inc"
    mov ax, 0600h
    mov bh, 07h
    xor cx, cx
    mov dx, 184Fh
again:
    int 10h
    jmp again
image_end:
