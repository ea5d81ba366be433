; A program that halts the CPU.
%include "mz.inc"
    hlt
image_end:
