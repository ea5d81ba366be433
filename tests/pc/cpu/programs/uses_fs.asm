; A program for a later processor: the FS segment (the 64h prefix).
%include "mz.inc"
cpu 386
    mov ax, [fs:0]
image_end:
