; A hostile program: it asks DOS to delete a file that is not there, again
; and again.
%include "mz.inc"
again:
    mov ah, 41h
    mov dx, name
    int 21h
    jmp again
name: db "ABSENT.TXT", 0
image_end:
