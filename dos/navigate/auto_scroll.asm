; Auto-scroll: the view moves by itself one line at a time, paced on the
; BIOS tick count, with the keyboard polled between steps: Ins and Del change
; the pace, Space pauses, any other key ends the run and stays in the BIOS
; buffer for the command loop.

auto_scroll_forward:
    mov al, 0
    jmp auto_scroll
auto_scroll_backward:
    mov al, 1
; auto_scroll: AL = the direction, 0 forward, 1 backward. Resumes the loop at
; the status update when the run ends.
auto_scroll:
    mov [auto_scroll_direction], al
    mov word [tick_mask], default_tick_mask ; one step every 8 ticks at every start
.key_test:
    mov ah, 01h
    int 16h
    jz .wait
    cmp ah, scan_insert             ; Ins: the period halves
    je .quicker
    cmp ah, scan_del                ; Del: the period doubles
    je .slower
    cmp al, ' '
    je .pause
.end_run:
    mov byte [scroll_request], 0    ; the key stays for the loop head
    jmp resume_status_update
.quicker:
    call take_key
    mov ax, [tick_mask]
    cmp ax, fastest_tick_mask
    je .key_test
    stc                             ; the highest of its clear bits set
    rcr ax, 1
    jmp .new_pace
.slower:
    call take_key
    mov ax, [tick_mask]
    cmp ax, slowest_tick_mask
    je .key_test
    mov bx, ax                      ; the lowest set bit cleared
    dec bx
    and ax, bx
.new_pace:
    mov [tick_mask], ax
    jmp .key_test
.pause:
    call take_key
.paused:
    mov ah, 01h
    int 16h
    jz .paused
    cmp al, ' '
    jne .end_run
    call take_key
.wait:
    ; until the high word, or the low word under the mask, differs from the
    ; first reading
    call read_ticks
    mov bx, cx
    mov di, dx
.same_tick:
    call read_ticks
    cmp cx, bx
    jne .step
    cmp dx, di
    je .same_tick
.step:
    cmp byte [auto_scroll_direction], 0
    jne .backward
    call scroll_forward_one
    mov al, [scroll_request]
    cmp al, scroll_forward
    je .key_test
    jmp .own_request
.backward:
    cmp word [top_line], 0
    je resume_status_update         ; at the start
    call scroll_back_one
    mov al, [scroll_request]
    cmp al, scroll_backward
    je .key_test
.own_request:
    cmp al, 0
    je .key_test
    jmp resume_status_update        ; a line drawn asked for something else

; read_ticks: CX = the tick count's high word, DX = its low word under
; tick_mask.
read_ticks:
    mov ah, 00h
    int 1Ah
    and dx, [tick_mask]
    ret

; take_key: the waiting key out of the BIOS buffer.
take_key:
    mov ah, 00h
    int 16h
    ret
