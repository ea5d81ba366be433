; The search order: how text searches and label jumps visit the lines from
; the view. The first scan starts inside line s; then the lines after it to
; the last; then, wrapped, the lines from the first up to s again.

; search_in_order: AX = the start line s, DX = where the first scan begins,
; counted from the start of line s, [line_scan] = the scan (SI = where it
; begins; CF set when it finds). Gives CF set and AX = the line of the scan
; that found, CF clear when none did; what the scan gave in DI is kept.
search_in_order:
    push ax                         ; s
    call line_address               ; s is a line of the document
    jc .forward
    add si, dx
    jc .forward
    cmp si, [line_table_address]    ; at or past the end of the text: empty
    jae .forward
    call [line_scan]
    jnc .forward
    pop ax
    ret
.forward:
    pop ax
    push ax
    inc ax                          ; from s + 1, or from the first line
    jns .forward_from
    xor ax, ax
.forward_from:
    call last_line
    call scan_lines
    jc .found
    pop bx                          ; wrapped: up to s, or to the last line
    push bx
    call .last_or_bx
    xor ax, ax
    call scan_lines
.found:
    pop bx
    ret
.last_or_bx:
    mov cx, bx
    call last_line
    cmp cx, bx
    jg .last
    mov bx, cx
.last:
    ret

; last_line: BX = N - 2, the document's last line.
last_line:
    mov bx, [line_entries]
    dec bx
    dec bx
    ret

; scan_lines: AX = the first line, BX = the last (signed); each line scanned
; from its start. Gives CF set and AX = the line when a scan finds.
scan_lines:
    cmp ax, bx
    jg .none
    push ax
    push bx
    call line_address
    call [line_scan]
    pop bx
    pop ax
    jc .found
    inc ax
    jmp scan_lines
.none:
    clc
.found:
    ret

; take_text_byte: AL = the text byte at SI, SI moved on by one; at and past
; the end of the text a CR, as if one more line ended there, so that no scan
; reads the line table behind the text. ZF set when AL is a CR.
take_text_byte:
    call peek_text_byte
    inc si
    cmp al, CR
    ret

; peek_text_byte: the same, SI kept.
peek_text_byte:
    mov al, CR
    cmp si, [line_table_address]
    jae .is_cr
    mov al, [si]
.is_cr:
    cmp al, CR
    ret
