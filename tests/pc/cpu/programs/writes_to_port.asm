; A program that writes to an I/O port.
%include "mz.inc"
    mov al, 20h
    out 20h, al
image_end:
