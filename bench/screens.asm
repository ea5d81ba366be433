; The 8086 engine's benchmark program: 10,000 full screens of 80 x 25 cells,
; every other one through the BIOS (set the cursor, write one cell, as the
; viewer's BIOS path does) and the others straight into video memory, each
; cell timed on the retrace bit with interrupts off, as the direct path
; does. The tick count is read once a screen. Ends with return code 0.
%include "mz.inc"
%include "direct_store.inc"
screens equ 10000

    mov ax, 0B800h
    mov es, ax
    xor si, si                  ; the screen's number
next_screen:
    mov ah, 00h                 ; the tick count
    int 1Ah
    mov ax, si                  ; the character: 'A' to 'Z' by screen
    xor dx, dx
    mov cx, 26
    div cx
    mov bl, dl
    add bl, 'A'
    test si, 1
    jnz direct_screen

    xor dx, dx                  ; DH the row, DL the column
bios_cell:
    mov ah, 02h
    xor bh, bh
    int 10h
    mov ah, 09h
    mov al, bl
    push bx
    mov bx, 001Fh
    mov cx, 1
    int 10h
    pop bx
    inc dl
    cmp dl, 80
    jb bios_cell
    xor dl, dl
    inc dh
    cmp dh, 25
    jb bios_cell
    jmp screen_done

direct_screen:
    xor di, di
    mov dx, 3DAh
    mov bh, 70h                 ; the attribute
direct_cell:
    direct_store                ; BL the character, BH the attribute
    add di, 2
    cmp di, 4000
    jb direct_cell

screen_done:
    inc si
    cmp si, screens
    jb next_screen
    mov ax, 4C00h
    int 21h
image_end:
