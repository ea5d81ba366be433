; The viewer's own variables that have no place of their own in the layout;
; they live at the end of the code region. Every one starts at zero.

insert_mode:            db 0        ; the line editor: 0 overwrite, 1 insert
auto_scroll_direction:  db 0        ; 0 forward, 1 backward
tick_mask:              dw 0        ; auto-scroll's period, for one run
moves_held:             db 0        ; the moves of this drawing are held
repeat_found:           db 0        ; a drawing since the last key repeated a start
bell_pending:           db 0        ; the bell sounds at the next status update
wanted_label:           db 0        ; the label character a jump looks for
line_scan:              dw 0        ; the scan search_in_order makes of each line
edit_start:             dw 0        ; the line editor's start cell, row and column
edit_position:          db 0        ; the line editor's p
drawings_since_key:     dw 0

; A drawing's start: the step, the flags scroll_request to direct_video,
; top_line, column_offset and text_attribute.
drawing_start_size equ 13
this_start:             times drawing_start_size db 0
previous_start:         times drawing_start_size db 0
checkpoint_start:       times drawing_start_size db 0

temporary_name equ command_tail     ; write_document's scratch buffer
