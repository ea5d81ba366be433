; A hostile program: it reads the clock again and again, and never asks
; for a key.
%include "mz.inc"
again:
    mov ah, 00h
    int 1Ah
    jmp again
image_end:
