; A hostile program: a jump into the BIOS area.
%include "mz.inc"
    jmp 0F000h:0FFF0h
image_end:
