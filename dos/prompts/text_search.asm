; Text search: F asks for a text and brings the next line that holds it to
; the top; C finds it again from the line below the top line; "~/{" searches
; for a text that the document carries. Letters a to z match their capitals.

; find_text: the command routine of F; ends in the redraw.
find_text:
    mov di, search_prompt
    mov si, search_field
    mov cl, search_prompt_column
    call ask_on_status_row
    cmp al, enter_character
    jne .unchanged
    cmp byte [search_field + 1], 0
    jne run_search
.unchanged:
    jmp resume_redraw

; continue_find: the command routine of C, with the text and its length as
; they stand.
continue_find:
    mov ax, [top_line]
    inc ax
    xor dx, dx
    jmp search_and_show

; embedded_find: SI = the byte behind "~/{". The text up to '}' or CR, at
; most 63 bytes, goes into search_field, two zero bytes behind it but none
; past the terminator; the view moves one line down, then run_search.
embedded_find:
    mov di, search_field
    mov al, 63
    stosb
    mov cx, 63
.copy:
    call take_braced_byte
    je .copied
    stosb
    loop .copy
.copied:
    mov byte [di], 0
    cmp di, search_field + 1 + 63
    jae .moved
    mov byte [di + 1], 0
.moved:
    inc word [top_line]
    ; runs on into run_search

; run_search: the text measured and upper-cased, then the search from the
; byte right of the view's left edge on the top line; ends in the redraw.
run_search:
    mov di, search_field + 1
    mov cl, [search_field]
    mov ch, 0
    xor bx, bx
.measure:
    cmp bx, cx
    jae .measured
    cmp byte [di + bx], 0
    je .measured
    inc bx
    jmp .measure
.measured:
    mov [search_length], bx
    mov cx, bx
    jcxz search_and_show.unchanged
.upper:
    mov al, [di]
    call upper_case
    stosb
    loop .upper
    mov ax, [top_line]
    mov dx, [column_offset]
    inc dx
; search_and_show: AX = the start line, DX = the first scan's start; the line
; found comes to the top with the view at column 0.
search_and_show:
    mov word [line_scan], match_in_line
    call search_in_order
    jnc .unchanged
    mov [top_line], ax
    mov word [column_offset], 0
.unchanged:
    jmp resume_redraw

; match_in_line: SI = a start position. CF set when the text's search_length
; bytes stand at some position from there up to the next CR, none of them
; past it; every starting byte is tried in turn. The first byte is compared
; even for a length of 0, so an empty text looks for a zero byte.
match_in_line:
    call peek_text_byte
    je .none
    push si
    mov di, search_field + 1
    mov cx, [search_length]
    cmp cx, 1
    adc cx, 0
.compare:
    call take_text_byte
    je .miss
    call upper_case
    scasb
    jne .miss
    loop .compare
    pop si
    stc
    ret
.miss:
    pop si
    inc si
    jmp match_in_line
.none:
    clc
    ret

; upper_case: AL from 'a' to 'z' becomes its capital.
upper_case:
    cmp al, 'a'
    jb .done
    cmp al, 'z'
    ja .done
    sub al, 20h
.done:
    ret
