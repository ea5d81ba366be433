; Writing the document: T asks for a name and writes the text, byte for
; byte, to the file or device of that name. A name that DOS takes for the
; running program's own file is refused. A device (LPT1, LPT2, PRN...) is
; written directly. A file is written to a temporary file in its folder, the
; name with the extension $$$, made new (DOS's create new fails where a file
; of that name exists, which is then left alone), and only when every byte
; went out and the close succeeded is the old file deleted and the temporary
; one renamed (DOS's rename does not replace a file). A refusal, or a write
; that fails or stops short, rings the bell at the next status update and
; leaves the old file as it was.

; write_document: the command routine of T; ends in the redraw.
write_document:
    call clear_and_draw_title
    mov dx, 0200h
    call set_cursor
    mov dx, write_prompt
    mov ah, 09h
    int 21h
    mov si, file_name_field
    call edit_field
    cmp al, enter_character
    jne .done
    mov dx, file_name_field + 1     ; the name
    mov si, dx
    cmp byte [si], 0
    je .done                        ; an empty name writes nothing
    call names_running_program
    jc .bell
    mov dx, file_name_field + 1
    mov ax, 3D02h                   ; is the name a device?
    int 21h
    jc .temporary
    mov bx, ax
    mov ax, 4400h
    int 21h
    jc .close_it
    test dl, 80h
    jnz .write_to_handle
.close_it:
    mov ah, 3Eh
    int 21h
.temporary:
    ; the name with its extension, if any, replaced by $$$
    mov si, file_name_field + 1
    mov di, temporary_name
    xor bx, bx                      ; where the name's extension begins
.copy:
    lodsb
    stosb
    cmp al, '.'
    jne .not_dot
    lea bx, [di - 1]
.not_dot:
    cmp al, '\'
    je .folder
    cmp al, '/'
    je .folder
    cmp al, ':'
    jne .not_folder
.folder:
    xor bx, bx                      ; a dot in a folder's name does not count
.not_folder:
    test al, al
    jnz .copy
    dec di
    test bx, bx
    jz .append
    mov di, bx
.append:
    mov ax, '.$'
    stosw
    mov ax, '$$'
    stosw
    mov al, 0
    stosb
    ; a name that is its own temporary name is written directly
    mov si, file_name_field + 1
    mov di, temporary_name
.same:
    lodsb
    scasb
    jne .create_temporary
    test al, al
    jnz .same
    mov dx, file_name_field + 1
    mov ah, 3Ch
    call create_file
    jc .bell
.write_to_handle:
    call write_whole
    jc .bell
.done:
    jmp resume_redraw
.create_temporary:
    mov dx, temporary_name
    mov ah, 5Bh                     ; made new: an existing file stays as it is
    call create_file
    jc .bell
    call write_whole
    jc .remove_temporary
    mov ah, 41h                     ; the old file goes
    mov dx, file_name_field + 1
    int 21h
    pushf                           ; CF clear: it was there and is gone
    mov ah, 56h
    mov dx, temporary_name
    mov di, file_name_field + 1
    int 21h
    jc .not_renamed
    popf
    jmp resume_redraw
.not_renamed:
    popf
    jnc .bell                       ; the temporary file holds the only copy now
.remove_temporary:
    mov ah, 41h
    mov dx, temporary_name
    int 21h
.bell:
    mov byte [bell_pending], 1
    jmp resume_redraw

; create_file: DX = a name; AH = 3Ch, a normal file made or emptied, or
; 5Bh, a normal file made new, only where no file of the name exists. Gives
; BX = the handle, or CF set.
create_file:
    xor cx, cx
    int 21h
    xchg ax, bx
    ret

; write_whole: BX = a handle. The text in one write, then the close. Gives
; CF set when the write failed or fell short, or the close failed.
write_whole:
    mov ah, 40h
    mov cx, [text_length]
    mov dx, text_start
    int 21h
    jc .short
    cmp ax, [text_length]
    je .whole
.short:
    stc
.whole:
    sbb dx, dx                      ; DX = FFFFh when the write fell short
    mov ah, 3Eh
    int 21h
    sbb ax, ax                      ; AX = FFFFh when the close failed
    or ax, dx
    neg ax                          ; CF set when either did
    ret

; names_running_program: the name in file_name_field. Gives CF set when DOS
; takes it for the running program's own file: its full form (INT 21h 60h,
; into temporary_name) is the program's path, which stands behind the
; environment's entries (the empty entry that ends them, then a count word
; of at least 1, then the path), letters compared without regard to case. A
; name without a full form, or an environment without a path, gives CF
; clear. ES is kept.
names_running_program:
    mov si, file_name_field + 1
    mov di, temporary_name
    mov ah, 60h
    int 21h
    jc .other
    push es
    mov es, [2Ch]
    xor di, di
    xor al, al
    mov cx, 0FFFFh                  ; the search stays within the segment
.entry:
    cmp [es:di], al
    je .entries_end
    repne scasb                     ; past the entry's zero byte
    jcxz .not_it
    jmp .entry
.entries_end:
    cmp word [es:di + 1], 0
    je .not_it
    add di, 3
    mov si, temporary_name
.compare:
    lodsb
    call upper_case
    mov ah, al
    mov al, [es:di]
    inc di
    call upper_case
    cmp al, ah
    jne .not_it
    test al, al
    jnz .compare
    pop es
    stc
    ret
.not_it:
    pop es
.other:
    clc
    ret
