; A hostile program: a word written past the end of the first megabyte.
%include "mz.inc"
    mov ax, 0FFFFh
    mov es, ax
    mov word [es:0010h], 1
image_end:
