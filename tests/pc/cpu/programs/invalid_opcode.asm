; A hostile program: an opcode no CPU has.
%include "mz.inc"
    nop
    db 0Fh, 0FFh
image_end:
