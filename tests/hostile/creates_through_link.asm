; Creates OUT.TXT, writes to it and closes it, whatever OUT.TXT is: a link
; to a file outside, a link that leads nowhere, a second name of a file
; outside. Says the answers of the create, the write and the close, then
; of an open of the name.
%include "hostile.inc"
main:
    mov dx, out_txt
    call create_write_close
    mov ax, 3D02h
    mov dx, out_txt
    int 21h
    call put_answer
    jmp exit

out_txt: db "out.txt", 0
image_end:
