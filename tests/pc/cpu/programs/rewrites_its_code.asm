; A program that runs a stretch of its code, then rewrites it into code for
; a later processor (PUSHA) and runs it again.
%include "mz.inc"
    call patch
    mov byte [patch], 60h
    call patch
    int 20h
patch:
    nop
    ret
image_end:
