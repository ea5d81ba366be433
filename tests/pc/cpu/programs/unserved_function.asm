; A program that asks for a DOS function the machine does not serve.
%include "mz.inc"
    mov ah, 30h
    int 21h
image_end:
