; A hostile program: a loop that never asks for a key or the time.
%include "mz.inc"
    jmp $
image_end:
