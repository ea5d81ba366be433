; DOS's file functions, used as the viewer's write uses them: the full form
; of a name; an open that fails, a temporary file made new and written, a
; second make of it refused, deleted-and-renamed into place; an open,
; a write of no bytes that cuts the file, the device information before and
; after; a printer; a rename onto a name that exists; a name that is not a
; DOS name. Its twin is in service_fixture_test.cpp.
%include "mz.inc"
    mov ah, 60h                 ; the full form of a name
    mov si, out_txt
    mov di, full_name
    int 21h
    mov ax, 3D02h               ; OUT.TXT is not there yet
    mov dx, out_txt
    int 21h
    mov ah, 5Bh                 ; OUT.$$$ made new and written
    xor cx, cx
    mov dx, out_tmp
    int 21h
    call write_hello_and_close
    mov ah, 5Bh                 ; not made again: it exists
    xor cx, cx
    mov dx, out_tmp
    int 21h
    mov ah, 41h                 ; nothing to delete
    mov dx, out_txt
    int 21h
    mov ah, 56h                 ; OUT.$$$ becomes OUT.TXT
    mov dx, out_tmp
    mov di, out_txt
    int 21h
    mov ax, 3D02h               ; opened, cut by a write of no bytes
    mov dx, out_txt
    int 21h
    mov bx, ax
    mov ax, 4400h
    int 21h
    mov ah, 40h
    xor cx, cx
    int 21h
    mov ax, 4400h
    int 21h
    mov ah, 3Eh
    int 21h
    mov ah, 3Ch                 ; the printer
    xor cx, cx
    mov dx, lpt1
    int 21h
    mov bx, ax
    mov ax, 4400h
    int 21h
    mov ax, bx
    call write_hello_and_close
    mov ah, 56h                 ; onto a name that exists: refused
    mov dx, out_txt
    mov di, out_txt
    int 21h
    mov ah, 3Ch                 ; not a DOS name of the working folder
    xor cx, cx
    mov dx, parent
    int 21h
    mov ah, 3Eh                 ; a handle that is not open
    mov bx, 19
    int 21h
    mov ax, 4C00h
    int 21h

; Writes "hello" to the handle in AX and closes it.
write_hello_and_close:
    mov bx, ax
    mov ah, 40h
    mov cx, 5
    mov dx, hello
    int 21h
    mov ah, 3Eh
    int 21h
    ret

out_txt: db "OUT.TXT", 0
out_tmp: db "OUT.$$$", 0
lpt1:    db "LPT1", 0
parent:  db "..\X", 0
hello:   db "hello"
full_name: times 128 db 0
image_end:
