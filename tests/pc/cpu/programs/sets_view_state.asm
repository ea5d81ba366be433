; A program that leaves values in the view state's fixed addresses, as the
; real-mode viewer keeps them, and ends: top_line 1234, column_offset -2,
; text_attribute 4Eh, direct_video 1.
%include "mz.inc"
    mov word [11D1h], 1234
    mov word [11D3h], -2
    mov byte [100Dh], 4Eh
    mov byte [2EBh], 1
    mov ax, 4C00h
    int 21h
image_end:
