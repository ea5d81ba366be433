; The graphics launcher: switches the display to video mode 4 (CGA graphics,
; 320 x 200 in four colours) and then runs the program named in its command
; tail, so that the program starts in a mode it cannot show text in.
;
;   GRAPHICS DOC.EXE
;
; The mode is left as the program leaves it. The return code is the
; program's, or 1, with a line of text, when it cannot be started.

bits 16
cpu 8086
org 100h

start:
    mov sp, stack_top
    mov bx, stack_top + 15          ; keep only this program's own memory
    mov cl, 4
    shr bx, cl
    mov ah, 4Ah
    int 21h

    mov si, 81h                     ; the program's name: the tail's first word
    mov cl, [80h]
    mov ch, 0
    mov di, si
    add di, cx
    mov byte [di], 0
.blank:
    lodsb
    cmp al, ' '
    je .blank
    dec si
    mov [program_name], si
.name:
    lodsb
    cmp al, ' '
    je .name_end
    cmp al, 0
    jne .name
.name_end:
    mov byte [si - 1], 0

    mov ax, 0004h                   ; set video mode 4
    int 10h

    mov [exec_parameters + 4], cs   ; empty tail and the prefix's control blocks
    mov [exec_parameters + 8], cs
    mov [exec_parameters + 12], cs
    mov dx, [program_name]
    mov bx, exec_parameters
    mov ax, 4B00h
    int 21h
    jc .cannot_start
    mov ah, 4Dh                     ; the program's return code in AL
    int 21h
    mov ah, 4Ch
    int 21h

.cannot_start:
    mov dx, cannot_start_message
    mov ah, 09h
    int 21h
    mov ax, 4C01h
    int 21h

cannot_start_message: db "Graphics launcher: cannot start the program", 13, 10, "$"

program_name:   dw 0
empty_tail:     db 0, 13
exec_parameters:
    dw 0                            ; a copy of this program's environment
    dw empty_tail, 0
    dw 5Ch, 0
    dw 6Ch, 0

    align 2
stack:
    times 256 db 0
stack_top:
