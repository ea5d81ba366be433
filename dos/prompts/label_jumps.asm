; Label jumps: F1 to F10, and "~/0" to "~/9" at the loop head, bring the next
; label "~#" with the wanted character to the top, the view starting at it.

; go_to_label: AL = the label character; ends in the redraw.
go_to_label:
    mov [wanted_label], al
    mov word [line_scan], find_label_in_line
    mov ax, [top_line]
    mov dx, [column_offset]
    inc dx
    call search_in_order            ; DI = the label's '~'
    jnc .unchanged
    mov [top_line], ax
    call line_address
    sub di, si                      ; counted from the start of the scan's line
    mov [column_offset], di
.unchanged:
    jmp resume_redraw

; find_label_in_line: SI = a start position. One scan up to the next CR;
; gives CF set and DI = the '~' of the first label with the wanted character.
; A pair of tildes is a literal tilde; the byte behind a "~#" that does not
; match is read again as the scan's next byte.
find_label_in_line:
    call take_text_byte
    je .none
    cmp al, '~'
    jne find_label_in_line
    call take_text_byte
    je .none
    cmp al, '#'
    jne find_label_in_line
    call peek_text_byte
    je .none
    cmp al, [wanted_label]
    jne find_label_in_line
    lea di, [si - 2]
    stc
    ret
.none:
    clc
    ret
