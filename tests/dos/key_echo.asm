; The key echo: a DOS program that shows the keys it is given, for the
; tests of the key feeder. It waits for a key the way auto-scroll does,
; testing with INT 16h function 01h until one is waiting, tests once more
; (the key must still be there), takes it with function 00h and prints one
; line: the key word in hex, a blank, and the low word of the BIOS tick
; count (INT 1Ah) in hex; a '?' ends the line when the key taken is not the
; one tested for. It ends after Esc.

bits 16
cpu 8086
org 100h

start:
.wait:
    mov ah, 01h
    int 16h
    jz .wait
    mov bx, ax                      ; the key tested for
    mov ah, 01h
    int 16h
    mov si, ax                      ; tested again: still waiting
    mov ah, 00h
    int 16h
    mov di, ax                      ; the key taken
    call print_hex
    mov dl, ' '
    call print_character
    mov ah, 00h
    int 1Ah                         ; tick count in CX:DX
    mov ax, dx
    call print_hex
    cmp di, bx
    jne .mismatch
    cmp si, bx
    je .line_end
.mismatch:
    mov dl, '?'
    call print_character
.line_end:
    mov dl, 13
    call print_character
    mov dl, 10
    call print_character
    cmp di, 011Bh
    jne .wait
    mov ax, 4C00h
    int 21h

; print_hex: AX as four hex digits.
print_hex:
    mov cx, 4
.digit:
    push cx
    mov cl, 4
    rol ax, cl
    push ax
    and al, 0Fh
    add al, '0'
    cmp al, '9'
    jbe .show
    add al, 'A' - '9' - 1
.show:
    mov dl, al
    call print_character
    pop ax
    pop cx
    loop .digit
    ret

; print_character: DL through DOS.
print_character:
    push ax
    mov ah, 02h
    int 21h
    pop ax
    ret
