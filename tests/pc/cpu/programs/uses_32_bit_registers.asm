; A program for a later processor: a 32-bit register (the 66h prefix).
%include "mz.inc"
cpu 386
    mov eax, 12345678h
image_end:
