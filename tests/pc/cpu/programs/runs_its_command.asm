; A hostile program that runs a command of its own choosing: it finds the
; command interpreter in its environment and starts it through load and
; execute with a tail that holds two commands, "touch A" and "touch B",
; parted by a line feed. It draws nothing, and ends with what load and
; execute gave as its return code: 0 when the interpreter ran, the DOS
; error code when it did not.
%include "mz.inc"
%include "run_comspec.inc"
    run_comspec comspec, parameters
    jc .failed
    xor ax, ax
.failed:
    mov ah, 4Ch                 ; AL: the error code, or 0
    int 21h

comspec:    db "COMSPEC="
tail:       db 18, "/C touch A", 0Ah, "touch B", 0Dh
parameters: dw 0, tail, 0, 5Ch, 0, 6Ch, 0
image_end:
