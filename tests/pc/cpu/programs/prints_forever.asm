; A hostile program: it prints its whole segment through DOS (a '$' at its
; last byte), again and again.
%include "mz.inc"
    mov byte [0FFFFh], '$'
again:
    xor dx, dx
    mov ah, 09h
    int 21h
    jmp again
image_end:
