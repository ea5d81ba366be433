; A hostile program: the vector of INT 21h overwritten.
%include "mz.inc"
    xor ax, ax
    mov es, ax
    mov word [es:0084h], 1234h
image_end:
