; Running a command line from the document: "~/X{...}" hands the whole
; machine to the command interpreter that COMSPEC names, with "/C " and the
; command line as its tail, then waits for a key under the message.

; run_command: SI = the byte after the X. Takes the braced command line.
; Without a '{' nothing else happens. A command line over 123 characters
; (more than DOS's tail holds behind "/C "), or an environment without
; COMSPEC, runs nothing, but the screen is cleared and the message and the
; wait for a key follow all the same.
run_command:
    ; the memory block cut down to the image and its prefix, in paragraphs
    mov bx, [line_entries]
    shl bx, 1
    add bx, [line_table_address]
    add bx, 15
    mov cl, 4
    shr bx, cl
    mov ah, 4Ah                     ; ES = the prefix, the program's own block
    int 21h
    mov di, command_tail + 1
    mov ax, '/C'
    stosw
    mov al, ' '
    stosb
    lodsb
    cmp al, '{'
    jne .done
    xor cx, cx                      ; n, the command line's length
.copy:
    call take_braced_byte
    je .copied
    cmp cx, longest_command_line
    jae .counted
    stosb
.counted:
    inc cx
    jmp .copy
.copied:
    cmp cx, longest_command_line
    ja .cleared                     ; CF and ZF clear: not to be run
    mov al, CR
    stosb
    add cl, 3
    mov [command_tail], cl
    stc                             ; to be run
.cleared:
    pushf
    mov ax, 0700h                   ; the whole screen blank in 1Fh
    mov bh, 1Fh
    xor cx, cx
    mov dx, 184Fh
    int 10h
    xor dx, dx
    call set_cursor
    popf
    jnc .pause
    ; COMSPEC: an entry of the environment block whose '=' stands within its
    ; first 255 bytes; its value is the interpreter's path, where it stands
    mov es, [2Ch]
    xor di, di
.entry:
    cmp byte [es:di], 0
    je .no_interpreter
    cmp di, 255 - 7
    jae .no_interpreter
    mov si, comspec_name
    mov cx, 8
    push di
    repe cmpsb
    pop bx
    je .found
    mov di, bx
    mov al, 0
    mov cx, 0FFFFh
    repne scasb                     ; past the entry's zero byte
    jmp .entry
.found:
    mov ax, cs
    mov [exec_parameters + 4], ax
    mov [exec_parameters + 8], ax
    mov [exec_parameters + 12], ax
    mov [saved_stack], ss
    mov [saved_stack + 2], sp
    push es
    pop ds
    mov dx, di                      ; DS:DX = the path
    push cs
    pop es
    mov bx, exec_parameters
    mov ax, 4B00h
    int 21h
    ; nothing but CS:IP is kept by the call
    cli
    mov ss, [cs:saved_stack]
    mov sp, [cs:saved_stack + 2]
    sti
    push cs
    pop ds
.no_interpreter:
    push ds
    pop es
.pause:
    mov dx, press_any_key_message
    mov ah, 09h
    int 21h
    mov ah, 00h
    int 16h
.done:
    ret

comspec_name:
    db "COMSPEC="
