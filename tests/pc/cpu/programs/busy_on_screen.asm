; A busy program: it shows a B, then works on and on, reading the clock
; now and then but never asking for a key.
%include "mz.inc"
    mov ax, 0E42h
    xor bx, bx
    int 10h
again:
    mov dx, 64
outer:
    mov cx, 0FFFFh
inner:
    loop inner
    dec dx
    jnz outer
    mov ah, 00h
    int 1Ah
    jmp again
image_end:
