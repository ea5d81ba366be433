; A program for a later processor: it reads CR0 (a 0Fh opcode).
%include "mz.inc"
cpu 386
    mov eax, cr0
image_end:
