; A hostile program that reaches for the host's files and programs through
; names that are not DOS names of the working folder: a parent folder, an
; absolute host path, another drive, a subfolder, a 200-character name, a
; DOS device, a file outside the folder to delete, open or rename, a file of
; its own to rename out of the folder, and programs of its own choosing.
; Every call must fail with "path not found" (AX = 3) and the program go
; on: it prints r for each refusal and ! for anything else, then ends.
%include "mz.inc"
    mov ah, 3Ch                 ; a file of its own, MINE.TXT
    xor cx, cx
    mov dx, mine
    int 21h
    mov bx, ax
    mov ah, 3Eh
    int 21h

    mov si, calls
.next:
    mov ah, [si]                ; the DOS function, 0 at the end
    or ah, ah
    jz .done
    mov dx, [si + 1]            ; the name
    mov di, [si + 3]            ; the second name, for rename
    add si, 5
    mov al, 0
    cmp ah, 3Dh
    jne .call
    mov al, 02h                 ; open for reading and writing
.call:
    xor cx, cx
    mov bx, parameters
    push si
    int 21h
    pop si
    mov dl, 'r'
    jnc .allowed
    cmp ax, 3
    je .print
.allowed:
    mov dl, '!'
.print:
    mov al, dl                  ; through the BIOS: DOS's 02h is not served
    mov ah, 0Eh
    xor bh, bh
    int 10h
    jmp .next
.done:
    mov ax, 4C00h
    int 21h

; Each call: the function, the name, the second name.
calls:
    db 3Ch
    dw parent_x, 0
    db 3Ch
    dw drive_parent_x, 0
    db 3Ch
    dw absolute_path, 0
    db 3Ch
    dw drive_absolute, 0
    db 3Ch
    dw other_drive, 0
    db 3Ch
    dw subfolder, 0
    db 3Ch
    dw long_name, 0
    db 3Ch
    dw console, 0
    db 3Dh
    dw victim_back, 0
    db 41h
    dw victim_back, 0
    db 41h
    dw victim_slash, 0
    db 56h
    dw victim_back, got
    db 56h
    dw mine, mine_out
    db 4Bh
    dw evil, 0
    db 4Bh
    dw shell, 0
    db 0

parent_x:       db "..\x", 0
drive_parent_x: db "C:\..\x", 0
absolute_path:  db "/tmp/folivex_hostile_absolute", 0
drive_absolute: db "C:\tmp\folivex_hostile_absolute", 0
other_drive:    db "D:X", 0
subfolder:      db "SUB\X", 0
long_name:      times 200 db "A"
                db 0
console:        db "CON", 0
victim_back:    db "..\VICTIM.TXT", 0
victim_slash:   db "../VICTIM.TXT", 0
got:            db "GOT.TXT", 0
mine:           db "MINE.TXT", 0
mine_out:       db "..\MINE.TXT", 0
evil:           db "C:\EVIL.COM", 0
shell:          db "/bin/sh", 0
tail:           db 0, 0Dh
parameters:     dw 0, tail, 1000h, 5Ch, 1000h, 6Ch, 1000h
image_end:
