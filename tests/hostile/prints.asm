; Prints five bytes on LPT1, for a printer whose file beside the document
; (LPT1.PRN) may be a link to a file outside. Says the answers.
%include "hostile.inc"
main:
    mov dx, lpt1
    call create_write_close
    jmp exit

lpt1: db "LPT1", 0
image_end:
