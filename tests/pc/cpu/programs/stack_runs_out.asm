; A hostile program: a push with the stack pointer at 0.
%include "mz.inc"
    mov sp, 0
    push ax
image_end:
