; The BIOS video services and the direct path, called as the viewer calls
; them. Its twin in C++ is in tests/pc/cpu/service_fixture_test.cpp.
%include "mz.inc"
%include "direct_store.inc"
    mov ah, 0Fh                 ; video mode
    int 10h
    mov ah, 02h                 ; cursor to row 1, column 5
    xor bh, bh
    mov dx, 0105h
    int 10h
    mov ax, 0941h               ; three 'A' in 4Eh
    mov bx, 004Eh
    mov cx, 3
    int 10h
    mov ah, 03h                 ; read the cursor back
    int 10h
    mov al, 'x'                 ; teletype: a character, CR, LF, BS, BEL
    call teletype
    mov al, 0Dh
    call teletype
    mov al, 0Ah
    call teletype
    mov al, 08h
    call teletype
    mov al, 07h
    call teletype
    mov ax, 0601h               ; the text area up one line in 1Fh
    mov bh, 1Fh
    mov cx, 0100h
    mov dx, 174Fh
    int 10h
    mov ax, 0701h               ; and down one line
    int 10h
    mov ax, 0700h               ; row 24 cleared in 17h
    mov bh, 17h
    mov cx, 1800h
    mov dx, 184Fh
    int 10h
    mov ah, 02h                 ; the last cell: a teletype there scrolls the screen
    xor bh, bh
    mov dx, 184Fh
    int 10h
    mov al, 'Z'
    call teletype
    mov ax, 09FFh               ; more cells than the screen has left
    mov bx, 0070h
    mov cx, 100
    int 10h

    ; A direct store as screen_put_cell makes it.
    mov ax, 0B800h
    mov es, ax
    mov dx, 3DAh
    mov di, 3998
    mov bx, 4E41h
    direct_store
    mov ah, 03h                 ; a call, so the store is seen after it
    xor bh, bh
    int 10h
    mov ax, 4C00h
    int 21h

teletype:
    mov ah, 0Eh
    xor bh, bh
    int 10h
    ret
image_end:
