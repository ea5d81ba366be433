; A program for a later processor: it asks which one it runs on.
%include "mz.inc"
cpu 586
    cpuid
image_end:
