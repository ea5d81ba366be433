// The C++ viewer's way into a machine: each function of the platform is one
// service function of the machine, with the DOS error codes dropped where
// the viewer only asks whether a call worked.
#pragma once

#include "viewer/core/platform.hpp"
#include "pc/model/machine.hpp"

namespace folivex {

// Holds no state of its own: what the viewer does here and what is done on the machine's services
// directly act on the same screen, keys and files. Exceptions are not caught on the way, so what a
// service throws reaches the viewer.
class MachinePlatform : public Platform {
public:
    // Only keeps the reference: the machine may be built after this.
    explicit MachinePlatform(Machine& machine) : machine_(machine) {}
    MachinePlatform(const MachinePlatform&) = delete;
    MachinePlatform& operator=(const MachinePlatform&) = delete;

    Machine& machine() { return machine_; }
    const Machine& machine() const { return machine_; }

    std::uint8_t video_mode() override { return machine_.video.video_mode(); }
    void set_cursor(std::uint8_t row, std::uint8_t column) override { machine_.video.set_cursor(row, column); }
    CursorPosition read_cursor() override { return machine_.video.read_cursor(); }
    void write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                              std::uint16_t count) override {
        machine_.video.write_char_attribute(character, attribute, count);
    }
    void teletype(std::uint8_t character) override { machine_.video.teletype(character); }
    void scroll_window_up(std::uint8_t lines, std::uint8_t fill, Window w) override {
        machine_.video.scroll_window_up(lines, fill, w);
    }
    void scroll_window_down(std::uint8_t lines, std::uint8_t fill, Window w) override {
        machine_.video.scroll_window_down(lines, fill, w);
    }
    // Does not return without a key: with the buffer empty the key source either waits for one or
    // throws MachineStopped, which passes through here to the caller.
    KeyEvent read_key() override { return machine_.keyboard.read_key(); }
    // Looks without taking, so the key stays for read_key(). This too may throw MachineStopped,
    // since the key source is asked at each poll.
    std::optional<KeyEvent> key_waiting() override { return machine_.keyboard.key_waiting(); }
    std::uint32_t tick_count() override { return machine_.clock.tick_count(); }
    void print_string(std::span<const std::uint8_t> text) override { machine_.console.print_string(text); }
    std::optional<FileHandle> create_file(const std::string& name) override {
        return machine_.files.create_file(name).value;
    }
    std::optional<FileHandle> create_new_file(const std::string& name) override {
        return machine_.files.create_new_file(name).value;
    }
    std::optional<FileHandle> open_file(const std::string& name) override {
        return machine_.files.open_file(name).value;
    }
    // A count below bytes.size() is still a success: once the run's file limit is reached, the
    // write takes what fits. A caller has to compare the count with what it asked for, because
    // even a count of 0 tests as true in the optional.
    std::optional<std::uint16_t> write_file(FileHandle h, std::span<const std::uint8_t> bytes) override {
        return machine_.files.write_file(h, bytes).value;
    }
    bool close_file(FileHandle h) override { return bool(machine_.files.close_file(h)); }
    bool delete_file(const std::string& name) override { return bool(machine_.files.delete_file(name)); }
    bool rename_file(const std::string& from, const std::string& to) override {
        return bool(machine_.files.rename_file(from, to));
    }
    std::optional<std::string> true_name(const std::string& name) override {
        return machine_.files.true_name(name).value;
    }
    std::optional<std::uint16_t> device_info(FileHandle h) override {
        return machine_.files.device_info(h).value;
    }
    // The block resized is the one at the fixed program segment, not one the caller picks. A
    // paragraph is 16 bytes, so 1000h asks for 64 KB.
    void resize_memory(std::uint16_t paragraphs) override {
        machine_.programs.resize_memory(DosPrograms::program_segment, paragraphs);
    }
    void execute(const std::string& path, std::span<const std::uint8_t> command_tail) override {
        machine_.programs.execute(path, command_tail);
    }
    std::span<const std::uint8_t> environment_block() override { return machine_.programs.environment_block(); }
    std::string program_path() override { return machine_.programs.program_path(); }
    void end_program(std::uint8_t return_code) override { machine_.programs.end_program(return_code); }
    void store_video_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) override {
        machine_.video.store_word(segment, offset, cell);
    }
    // The port number is not looked at here: each read goes to the video service.
    std::uint8_t read_port(std::uint16_t port) override { return machine_.video.read_port(port); }
    // Only a flag in the model changes; no service is called, so the count of service calls does
    // not move.
    void disable_interrupts() override { machine_.model.interrupts_enabled = false; }
    void enable_interrupts() override { machine_.model.interrupts_enabled = true; }

private:
    // Not owned: the machine must exist by the first call and outlive the last.
    Machine& machine_;
};

}  // namespace folivex
