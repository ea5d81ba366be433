; The keyboard and the clock, used as the viewer uses them: a poll, a read
; that waits, the buffer emptied (a poll, and a read while the poll finds a
; key), a wait for the tick count to change (as auto-scroll waits), and a
; last read. Run with the key script wait:2 "a" "b" wait:1 Esc. Its twin
; is in service_fixture_test.cpp.
%include "mz.inc"
    mov ah, 01h
    int 16h
    mov ah, 00h
    int 16h
.empty_buffer:
    mov ah, 01h
    int 16h
    jz .emptied
    mov ah, 00h
    int 16h
    jmp .empty_buffer
.emptied:
    mov ah, 00h                 ; the tick count, then again until it changes
    int 1Ah
    mov si, dx
.same_tick:
    mov ah, 00h
    int 1Ah
    cmp dx, si
    je .same_tick
    mov ah, 00h
    int 16h
    mov ax, 4C00h
    int 21h
image_end:
