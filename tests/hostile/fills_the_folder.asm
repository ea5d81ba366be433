; Creates F0000, F0001, ... (hex), closing each, until a create fails.
; Says how many were created and the failure.
%include "hostile.inc"
main:
    xor si, si                  ; the files created
.create:
    mov ax, si                  ; the name's four hex digits
    mov di, name + 4
    mov cx, 4
.digit:
    mov bl, al
    and bl, 0Fh
    add bl, '0'
    cmp bl, '9'
    jbe .put
    add bl, 'A' - '9' - 1
.put:
    mov [di], bl
    dec di
    shr ax, 1
    shr ax, 1
    shr ax, 1
    shr ax, 1
    loop .digit
    mov ah, 3Ch
    xor cx, cx
    mov dx, name
    int 21h
    jc .full
    mov bx, ax
    mov ah, 3Eh
    int 21h
    inc si
    jmp .create
.full:
    call put_count_and_answer
    jmp exit

name: db "F0000", 0
image_end:
