; The key feeder: a resident DOS program that stands in for the keyboard
; while a document executable runs under DOSBox with no one at the keys. It
; answers the BIOS keyboard service, INT 16h functions 00h and 10h (wait for
; a key and take it) and 01h and 11h (is a key waiting; it stays waiting),
; from a file of key words with waits between them, and writes what the
; screen shows into numbered files at the points the file marks.
;
; Uses:
;   FEEDER KEYS.DAT   loads the key file and stays resident; return code 1,
;                     with a line of text, when the file cannot be read or
;                     has the wrong shape
;   FEEDER /P         stays resident and lets every key through to the BIOS
;                     (keys typed on a real keyboard), writing the screen at
;                     each request to wait for a key (00h and 10h), before
;                     the BIOS waits
;   FEEDER            with a copy resident: asks that copy for one key and
;                     ends. A batch file runs this after the program under
;                     test, so that the screen the program left is written
;                     even when the program never asked for another key.
;
; The key file is a sequence of records of two 16-bit little-endian words:
;   wait, key   the key is given once `wait` timer ticks have passed since
;               the program took the key before it (since the program's
;               first keyboard call for the first key): the key is then
;               due. The key word holds the scan code in its high byte and
;               the character code in its low byte, as INT 16h returns it.
;   wait, 0000h a mark: the screen is written the next time the program
;               asks for a key after taking the key before the mark: at once
;               when it waits for a key, and when it only asks whether one
;               is waiting, once `wait` ticks have passed since that key was
;               due (which may be earlier than when it was taken: a program
;               that only polls between steps of its own takes a key at its
;               next poll). The next key's wait counts from the take.
;   wait, FFFFh the end, always the last record: the script is used up when
;               the program waits for a key after taking the last one, or
;               asks whether one is waiting once `wait` ticks have passed
;               since the last key was due
; These are the times of the key scripts of folivex play, so that each
; screen is the one that play shows for the script up to the mark.
; When the script is used up the screen is written a last time, and from
; then on every request is answered with Esc, which ends the viewer from any
; of its states; a key that is only tested for is there at every other test,
; so that a loop that drops waiting keys comes to an end.
;
; A screen file is C:\DUMPnn.BIN, nn counting from 01: the 4,000 bytes of
; video memory of page 0 (segment B000h in mode 7, B800h in every other
; mode), then the cursor row and column of page 0 and the video mode, one
; byte each.
;
; Waits are measured on the BIOS tick count at 0040:006Ch, the same count
; the viewer paces auto-scroll on. The first keyboard call sets the count to
; 0, as on the virtual PC of folivex play, so that the viewer's steps fall
; on the same multiples of its pace relative to the keys; a key then
; becomes visible to a program that polls at the tick its wait ends.

bits 16
cpu 8086
org 100h

KEY_MARK        equ 0000h
KEY_END         equ 0FFFFh
ESC_KEY         equ 011Bh
PRESENCE_CALL   equ 0FEh            ; INT 16h function that a resident copy answers
SIGNATURE       equ 4656h           ; 'FV'
RECORD_SIZE     equ 4
MAX_FILE_SIZE   equ 8192
VIDEO_BYTES     equ 4000
BIOS_DATA       equ 0040h
TICK_COUNT      equ 006Ch           ; 32-bit count of ticks since midnight
MIDNIGHT_FLAG   equ 0070h
ZERO_FLAG       equ 0040h

start:
    jmp install

; ------------------------------------------------------------------ state
old_int16:      dd 0
pass_through:   db 0                ; 1: keys come from the BIOS
started:        db 0                ; the first keyboard call has been served
script_ended:   db 0                ; the last screen has been written
esc_waiting:    db 0                ; after the end: an Esc stands ready for a test
next_record:    dw records          ; the record that comes next
taken_at:       dw 0                ; tick at which the last key was taken
due_at:         dw 0                ; tick at which it was due
dump_count:     db 0
dump_name:      db "C:\DUMP00.BIN", 0
DUMP_DIGITS     equ dump_name + 7
dump_tail:      db 0, 0, 0          ; cursor row, cursor column, video mode

; ------------------------------------------------------------ INT 16h hook
; Takes functions 00h, 01h, 10h and 11h and the presence call; passes every
; other function to the BIOS. Preserves every register but AX.
int16_handler:
    cmp ah, PRESENCE_CALL
    je .presence
    cmp byte [cs:pass_through], 1
    je .pass
    cmp ah, 00h
    je .read
    cmp ah, 10h
    je .read
    cmp ah, 01h
    je .poll
    cmp ah, 11h
    je .poll
.chain:
    jmp far [cs:old_int16]

.presence:
    mov ax, SIGNATURE
    iret

.pass:
    cmp ah, 00h
    je .pass_dump
    cmp ah, 10h
    jne .chain
.pass_dump:
    call write_dump
    jmp .chain

.read:
    sti
    call save_registers
    call serve_read
    call restore_registers
    iret

.poll:
    sti
    call save_registers
    call serve_poll                 ; AX the key, CF set when none waits
    call restore_registers
    push bp
    mov bp, sp
    jc .none_waiting                ; [bp+6]: the caller's flags
    and word [bp+6], ~ZERO_FLAG
    pop bp
    iret
.none_waiting:
    or word [bp+6], ZERO_FLAG
    pop bp
    iret

; save_registers / restore_registers: BX, CX, DX, SI, DI, BP, DS and ES
; kept on the stack around a service; DS becomes the feeder's segment.
save_registers:
    pop word [cs:return_address]
    push bx
    push cx
    push dx
    push si
    push di
    push bp
    push ds
    push es
    push cs
    pop ds
    jmp word [cs:return_address]

restore_registers:
    pop word [cs:return_address]
    pop es
    pop ds
    pop bp
    pop di
    pop si
    pop dx
    pop cx
    pop bx
    jmp word [cs:return_address]

return_address: dw 0

; ------------------------------------------------------------- the script
; serve_read: the key for a request to wait for one, in AX.
serve_read:
    call begin_call
    mov dl, 1                       ; marks are written at once
    call pass_marks
    cmp word [si + 2], KEY_END
    jne .wait
    call end_script
    mov byte [esc_waiting], 0
    mov ax, ESC_KEY
    ret
.wait:
    mov bx, [taken_at]
    call is_due
    jnc .take
    hlt                             ; until the next tick
    jmp .wait
.take:
    mov [taken_at], ax
    mov [due_at], bx
    mov ax, [si + 2]
    add si, RECORD_SIZE
    mov [next_record], si
    ret

; serve_poll: for a test of whether a key is waiting: the key in AX with CF
; clear, or CF set when none is.
serve_poll:
    call begin_call
    cmp byte [script_ended], 0
    jne .after_end
    mov dl, 0                       ; marks are written once due
    call pass_marks
    cmp word [si + 2], KEY_MARK
    je .none                        ; a mark whose wait goes on
    cmp word [si + 2], KEY_END
    je .end_record
    mov bx, [taken_at]
    call is_due
    jc .none
    mov ax, [si + 2]
    clc
    ret
.end_record:
    mov bx, [due_at]
    call is_due
    jc .none
    call end_script
.after_end:
    cmp byte [esc_waiting], 0
    jne .esc
    mov byte [esc_waiting], 1       ; there at the next test
.none:
    stc
    ret
.esc:
    mov ax, ESC_KEY
    clc
    ret

; pass_marks: writes the screen for each mark at the next record, at once
; when DL is 1, else only for a mark whose wait has passed. Leaves SI at
; the first record that is not a mark or not yet due.
pass_marks:
    mov si, [next_record]
.next:
    cmp word [si + 2], KEY_MARK
    jne .done
    cmp dl, 0
    je .timed
.write:
    call write_dump
    add si, RECORD_SIZE
    mov [next_record], si
    jmp .next
.timed:
    mov bx, [due_at]
    call is_due
    jnc .write
.done:
    ret

; is_due: CF clear when the wait of the record at SI has passed since the
; tick in BX, CF set when it has not. AX: the tick count now; BX: the tick
; at which the wait ends.
is_due:
    add bx, [si]
    jnc .in_range
    mov bx, 0FFFFh                  ; a wait past the count's range
.in_range:
    call read_ticks
    cmp ax, bx                      ; CF set while now < due
    ret

; begin_call: at the first keyboard call, the tick count starts from 0.
begin_call:
    cmp byte [started], 0
    jne .done
    mov byte [started], 1
    push ds
    mov ax, BIOS_DATA
    mov ds, ax
    cli
    mov word [TICK_COUNT], 0
    mov word [TICK_COUNT + 2], 0
    mov byte [MIDNIGHT_FLAG], 0
    sti
    pop ds
.done:
    ret

; end_script: the last screen is written once.
end_script:
    cmp byte [script_ended], 0
    jne .done
    call write_dump
    mov byte [script_ended], 1
.done:
    ret

; read_ticks: the low word of the BIOS tick count in AX.
read_ticks:
    push ds
    mov ax, BIOS_DATA
    mov ds, ax
    cli
    mov ax, [TICK_COUNT]
    sti
    pop ds
    ret

; ------------------------------------------------------------ screen files
; write_dump: writes the next C:\DUMPnn.BIN. Preserves every register.
write_dump:
    push ax
    push bx
    push cx
    push dx
    push ds
    push cs
    pop ds
    mov ah, 0Fh                     ; video mode in AL
    int 10h
    mov [dump_tail + 2], al
    mov ah, 03h                     ; cursor of page 0 in DH, DL
    mov bh, 0
    int 10h
    mov [dump_tail], dh
    mov [dump_tail + 1], dl

    inc byte [dump_count]
    mov al, [dump_count]
    mov ah, 0
    mov bl, 10
    div bl                          ; AL tens, AH units
    add ax, 3030h
    mov [DUMP_DIGITS], al
    mov [DUMP_DIGITS + 1], ah

    mov ah, 3Ch                     ; create the file
    xor cx, cx
    mov dx, dump_name
    int 21h
    jc .done
    mov bx, ax

    mov dx, 0B800h
    cmp byte [dump_tail + 2], 7
    jne .segment
    mov dx, 0B000h
.segment:
    push ds
    mov ds, dx
    xor dx, dx
    mov cx, VIDEO_BYTES
    mov ah, 40h
    int 21h
    pop ds
    mov dx, dump_tail
    mov cx, 3
    mov ah, 40h
    int 21h
    mov ah, 3Eh
    int 21h
.done:
    pop ds
    pop dx
    pop cx
    pop bx
    pop ax
    ret

; -------------------------------------------------------------- start-up
; Everything from here on is needed only at start, but for the records,
; which are read in behind it.
install:
    mov ah, PRESENCE_CALL
    int 16h
    cmp ax, SIGNATURE
    jne .parse
    mov ah, 00h                     ; a copy is resident: one key, then end
    int 16h
    mov ax, 4C00h
    int 21h

.parse:
    mov si, 81h                     ; the command tail
    mov cl, [80h]
    mov ch, 0
    mov di, si
    add di, cx
    mov byte [di], 0                ; ends the tail at its CR
.blank:
    lodsb
    cmp al, ' '
    je .blank
    cmp al, 9
    je .blank
    dec si
    cmp byte [si], 0
    je .usage
    cmp byte [si], '/'
    jne .file
    mov al, [si + 1]
    or al, 20h
    cmp al, 'p'
    jne .usage
    mov byte [pass_through], 1
    mov word [records + 2], KEY_END
    mov dx, records + RECORD_SIZE
    jmp .resident

.file:
    mov dx, si                      ; the name runs to the next blank
.name:
    lodsb
    cmp al, ' '
    je .name_end
    cmp al, 9
    je .name_end
    cmp al, 0
    jne .name
.name_end:
    mov byte [si - 1], 0
    mov ax, 3D00h                   ; open for reading
    int 21h
    jc .unreadable
    mov bx, ax
    mov ah, 3Fh
    mov cx, MAX_FILE_SIZE + 1
    mov dx, records
    int 21h
    pushf
    push ax
    mov ah, 3Eh
    int 21h
    pop cx                          ; the bytes read
    popf
    jc .unreadable
    cmp cx, MAX_FILE_SIZE
    ja .bad_shape
    test cx, RECORD_SIZE - 1
    jnz .bad_shape
    jcxz .bad_shape
    mov di, records
    add di, cx
    cmp word [di - 2], KEY_END
    jne .bad_shape
    mov si, records                 ; the end record stands only at the end
.check:
    cmp word [si + 2], KEY_END
    je .checked
    add si, RECORD_SIZE
    jmp .check
.checked:
    add si, RECORD_SIZE
    cmp si, di
    jne .bad_shape
    mov dx, di

.resident:
    push dx                         ; the end of what stays
    mov ax, 3516h                   ; the BIOS's INT 16h
    int 21h
    mov [old_int16], bx
    mov [old_int16 + 2], es
    mov ax, 2516h
    mov dx, int16_handler
    int 21h
    mov es, [2Ch]                   ; the environment is not needed
    mov ah, 49h
    int 21h
    pop dx
    add dx, 15
    mov cl, 4
    shr dx, cl                      ; paragraphs from the prefix on
    mov ax, 3100h                   ; stay resident, return code 0
    int 21h

.usage:
    mov dx, usage_message
    jmp .fail
.unreadable:
    mov dx, unreadable_message
    jmp .fail
.bad_shape:
    mov dx, bad_shape_message
.fail:
    mov ah, 09h
    int 21h
    mov ax, 4C01h
    int 21h

usage_message:      db "Key feeder: FEEDER KEYFILE, or FEEDER /P", 13, 10, "$"
unreadable_message: db "Key feeder: cannot read the key file", 13, 10, "$"
bad_shape_message:  db "Key feeder: the key file is not whole records ending in FFFFh", 13, 10, "$"

records:
