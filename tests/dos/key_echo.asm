; The key echo: a DOS program that shows the keys it is given and when, for
; the tests of the key feeder. It takes keys the way auto-scroll does at a
; pace of 4 ticks: it tests for a key with INT 16h function 01h, and when
; none is waiting prints a '.' and waits until the BIOS tick count (INT 1Ah)
; reaches the next multiple of 4 before it tests again. A waiting key is
; tested for once more (it must still be there) and taken with function
; 00h, and a line ends with the key word in hex, a blank, and the low word
; of the tick count in hex, then '?' when the key taken is not the one
; tested for. It tests again at once after a key, and ends after Esc.

bits 16
cpu 8086
org 100h

start:
.test:
    mov ah, 01h
    int 16h
    jnz .take
    mov dl, '.'
    call print_character
    call read_ticks                 ; wait for the next multiple of 4
    and dx, 0FFFCh
    mov bx, dx
.tick:
    call read_ticks
    and dx, 0FFFCh
    cmp dx, bx
    je .tick
    jmp .test

.take:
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
    call read_ticks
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
    jne .test
    mov ax, 4C00h
    int 21h

; read_ticks: the low word of the tick count in DX.
read_ticks:
    push ax
    push cx
    mov ah, 00h
    int 1Ah
    pop cx
    pop ax
    ret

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
