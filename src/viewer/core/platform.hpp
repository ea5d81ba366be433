// The PC as the viewer sees it: the BIOS and DOS services it calls and the
// direct path into text-mode video memory. The viewer reaches the machine
// through this interface only; the back ends (the virtual PC, the terminal)
// provide it. Each function is one service with what its callers give and
// what they rely on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace folivex {

// The word that INT 16h gives: scan code in the high byte, character code in
// the low byte.
struct KeyEvent {
    std::uint16_t word = 0;

    constexpr KeyEvent() = default;
    constexpr explicit KeyEvent(std::uint16_t w) : word(w) {}
    constexpr KeyEvent(std::uint8_t scan, std::uint8_t character)
        : word(static_cast<std::uint16_t>(scan << 8 | character)) {}
    constexpr std::uint8_t scan_code() const { return static_cast<std::uint8_t>(word >> 8); }
    constexpr std::uint8_t character() const { return static_cast<std::uint8_t>(word & 0xFF); }
    friend constexpr bool operator==(KeyEvent, KeyEvent) = default;
};

struct CursorPosition {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    friend constexpr bool operator==(CursorPosition, CursorPosition) = default;
};

// A window of the screen for the BIOS scroll services, corners included.
struct Window {
    std::uint8_t top = 0;
    std::uint8_t left = 0;
    std::uint8_t bottom = 0;
    std::uint8_t right = 0;
};

using FileHandle = std::uint16_t;

// Thrown by a back end from inside a service when the machine is switched off
// under the viewer: a headless run whose keys are used up, a terminal closed.
// The viewer never catches it; whoever started the viewer does.
struct MachineStopped {
    bool stuck = false;  // the viewer wrote on and on without reading a key
};

class Platform {
public:
    virtual ~Platform() = default;

    // INT 10h, display page 0.
    virtual std::uint8_t video_mode() = 0;                                       // 0Fh
    virtual void set_cursor(std::uint8_t row, std::uint8_t column) = 0;          // 02h
    virtual CursorPosition read_cursor() = 0;                                    // 03h
    // 09h: count cells from the cursor on; the cursor stays.
    virtual void write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                                      std::uint16_t count) = 0;
    // 0Eh: at the cursor, keeping the cell's attribute; the cursor advances.
    virtual void teletype(std::uint8_t character) = 0;
    // 06h and 07h: a line count of 0 clears the whole window.
    virtual void scroll_window_up(std::uint8_t lines, std::uint8_t fill_attribute, Window) = 0;
    virtual void scroll_window_down(std::uint8_t lines, std::uint8_t fill_attribute, Window) = 0;

    // INT 16h.
    virtual KeyEvent read_key() = 0;                     // 00h: waits and takes the key
    virtual std::optional<KeyEvent> key_waiting() = 0;   // 01h: the key stays

    // INT 1Ah 00h: ticks since midnight.
    virtual std::uint32_t tick_count() = 0;

    // INT 21h.
    // 09h: the bytes before the first '$' go out at the cursor.
    virtual void print_string(std::span<const std::uint8_t> text) = 0;
    // 3Ch: an existing file is emptied; a device name gives the device.
    virtual std::optional<FileHandle> create_file(const std::string& name) = 0;
    // 5Bh: a new file, only where no file of that name exists.
    virtual std::optional<FileHandle> create_new_file(const std::string& name) = 0;
    // 3Dh 02h: open for reading and writing; nothing is shortened.
    virtual std::optional<FileHandle> open_file(const std::string& name) = 0;
    // 40h: gives the number of bytes written, or nothing when the call failed.
    virtual std::optional<std::uint16_t> write_file(FileHandle, std::span<const std::uint8_t>) = 0;
    // 3Eh: false when the file could not be completed (a regular file's
    // bytes did not all reach the disk).
    virtual bool close_file(FileHandle) = 0;
    // 41h: false when the name is no file that may be deleted.
    virtual bool delete_file(const std::string& name) = 0;
    // 56h: false when `from` is no file or `to` already exists; DOS's rename
    // replaces nothing.
    virtual bool rename_file(const std::string& from, const std::string& to) = 0;
    // 60h: the name's full form, drive and folders from the root, in
    // capitals, as DOS compares names; nothing when DOS finds no such path.
    virtual std::optional<std::string> true_name(const std::string& name) = 0;
    // 4400h: the handle's device information word, bit 7 set for a device
    // (a printer), clear for a file; nothing when the call failed.
    virtual std::optional<std::uint16_t> device_info(FileHandle) = 0;
    virtual void resize_memory(std::uint16_t paragraphs) = 0;                    // 4Ah
    // 4Bh 00h: load and run a program with a DOS command tail (count byte,
    // characters, CR); returns when it has ended, or failed to start.
    virtual void execute(const std::string& path, std::span<const std::uint8_t> command_tail) = 0;
    // The environment block of the program segment prefix: entries NAME=value,
    // each ended by a zero byte, the block by an empty entry.
    virtual std::span<const std::uint8_t> environment_block() = 0;
    // What follows the environment's entries since DOS 3: a count word of at
    // least 1 and the running program's full path; "" when there is none.
    virtual std::string program_path() = 0;
    // 4Ch with a return code, or INT 20h (code 0). The program has ended; the
    // viewer does not call the machine again.
    virtual void end_program(std::uint8_t return_code) = 0;

    // The direct video path.
    virtual void store_video_word(std::uint16_t segment, std::uint16_t offset,
                                  std::uint16_t cell) = 0;
    virtual std::uint8_t read_port(std::uint16_t port) = 0;
    virtual void disable_interrupts() = 0;
    virtual void enable_interrupts() = 0;
};

}  // namespace folivex
