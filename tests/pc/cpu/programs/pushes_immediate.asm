; A program for a later processor: the 186's push of an immediate.
%include "mz.inc"
cpu 186
    push 1234h
image_end:
