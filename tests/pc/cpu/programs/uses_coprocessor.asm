; A program for a machine with a coprocessor, which this one lacks.
%include "mz.inc"
cpu 8086
    fninit
image_end:
