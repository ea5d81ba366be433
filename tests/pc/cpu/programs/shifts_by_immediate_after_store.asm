; A program that stores a cell, then shifts by an immediate (the 186's) in
; the same stretch of code: the store is made, and the run stops at the
; shift.
%include "mz.inc"
    mov ax, 0B800h
    mov es, ax
    mov word [es:0], 4E41h
cpu 186
    shl ax, 4
image_end:
