; A program that reads the clock (a terminal sends the screen as it is
; then), writes "HI" in 4Eh at the top left by plain stores into video
; memory, with no BIOS call, then takes a key and ends.
%include "mz.inc"
    mov ah, 00h
    int 1Ah
    mov ax, 0B800h
    mov es, ax
    mov word [es:0], 4E48h
    mov word [es:2], 4E49h
    mov ah, 00h
    int 16h
    mov ax, 4C00h
    int 21h
image_end:
