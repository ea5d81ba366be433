; A program that divides by zero.
%include "mz.inc"
    xor cx, cx
    div cx
image_end:
