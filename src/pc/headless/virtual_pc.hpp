// The virtual PC: the reference back end, deterministic and in memory. It
// holds what a PC holds for the viewer: 4000 bytes of text video memory that
// both output paths write, the BIOS cursor of page 0, a keyboard buffer fed
// by a key script, a tick counter on a virtual clock, a CRT status register,
// the DOS environment block, and a record of the programs started.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frame/platform.hpp"
#include "pc/model/dos_files.hpp"
#include "pc/headless/key_script.hpp"

namespace folivex {

class VirtualPc : public Platform {
public:
    static constexpr std::size_t video_bytes = 4000;
    // The virtual clock counts in fractions of a tick; every tick read and
    // every keyboard call lets one of them pass.
    static constexpr std::uint64_t clock_units_per_tick = 1024;
    // Cells written without a keyboard call before a run counts as stuck.
    static constexpr std::uint64_t stuck_after_cells = 1'000'000;

    struct ProgramRun {
        std::string path;
        std::string tail;  // the tail's characters between its count byte and its CR
    };

    explicit VirtualPc(KeyScript script = {}, std::uint8_t mode = 3);

    // What the screen holds.
    std::uint8_t character_at(int row, int column) const { return video_[(row * 80 + column) * 2]; }
    std::uint8_t attribute_at(int row, int column) const { return video_[(row * 80 + column) * 2 + 1]; }
    const std::array<std::uint8_t, video_bytes>& video_memory() const { return video_; }
    CursorPosition cursor() const { return cursor_; }

    std::optional<std::uint8_t> return_code() const { return return_code_; }
    const std::vector<ProgramRun>& runs() const { return runs_; }
    int bells() const { return bells_; }
    // The program's memory block as last resized (0: never).
    std::uint16_t memory_paragraphs() const { return memory_paragraphs_; }
    bool interrupts_enabled() const { return interrupts_enabled_; }
    // The BIOS count goes back to 0 at midnight, after 1800B0h ticks.
    static constexpr std::uint64_t ticks_per_day = 0x1800B0;
    std::uint32_t ticks() const {
        return static_cast<std::uint32_t>(clock_ / clock_units_per_tick % ticks_per_day);
    }
    void set_environment(const std::string& entries);  // "A=1\0B=2\0", the block's final zero added
    // File names are taken relative to this folder (the working directory
    // when empty).
    void set_folder(const std::string& folder) { files_ = make_files(folder); }
    // What printer 1 (LPT1) or 2 (LPT2) has received.
    const std::vector<std::uint8_t>& printer_output(int printer) const { return printers_[printer - 1]; }

    // The platform services.
    std::uint8_t video_mode() override { return mode_; }
    void set_cursor(std::uint8_t row, std::uint8_t column) override;
    CursorPosition read_cursor() override { return cursor_; }
    void write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                              std::uint16_t count) override;
    void teletype(std::uint8_t character) override;
    void scroll_window_up(std::uint8_t lines, std::uint8_t fill_attribute, Window) override;
    void scroll_window_down(std::uint8_t lines, std::uint8_t fill_attribute, Window) override;
    KeyEvent read_key() override;
    std::optional<KeyEvent> key_waiting() override;
    std::uint32_t tick_count() override;
    void print_string(std::span<const std::uint8_t> text) override;
    std::optional<FileHandle> create_file(const std::string& name) override;
    std::optional<FileHandle> open_file(const std::string& name) override;
    std::optional<std::uint16_t> write_file(FileHandle, std::span<const std::uint8_t>) override;
    bool close_file(FileHandle) override;
    void resize_memory(std::uint16_t paragraphs) override { memory_paragraphs_ = paragraphs; }
    void execute(const std::string& path, std::span<const std::uint8_t> command_tail) override;
    std::span<const std::uint8_t> environment_block() override { return environment_; }
    void end_program(std::uint8_t return_code) override { return_code_ = return_code; }
    void store_video_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) override;
    std::uint8_t read_port(std::uint16_t port) override;
    void disable_interrupts() override { interrupts_enabled_ = false; }
    void enable_interrupts() override { interrupts_enabled_ = true; }

protected:
    // A printer's bytes, at the close of its handle: the virtual PC keeps
    // them; false when the printer refused them.
    virtual bool print(int printer, std::span<const std::uint8_t> bytes);
    // Whether a printer can take a job when its name is opened.
    virtual bool printer_reachable(int) const { return true; }
    // A key typed into the BIOS buffer (which holds 15, as the PC's does).
    void type_key(KeyEvent);
    // Cells were written; a run that writes on without reading a key stops.
    void count_cells(std::uint64_t);
    std::deque<KeyEvent> buffer_;

private:
    DosFiles make_files(const std::string& folder);
    void write_cell(std::size_t cell, std::uint8_t character, std::uint8_t attribute);
    void advance_clock() { ++clock_; }
    // Types the script's next key once its time has come.
    void type_due_keys();
    bool script_done() const { return next_key_ == script_.keys.size() && clock_ >= script_end_; }
    void keyboard_call();
    void line_feed();

    std::array<std::uint8_t, video_bytes> video_{};
    std::uint8_t mode_;
    CursorPosition cursor_{};
    std::optional<std::uint8_t> return_code_;
    std::vector<ProgramRun> runs_;
    std::vector<std::uint8_t> environment_;
    int bells_ = 0;
    bool interrupts_enabled_ = true;
    bool retrace_ = false;
    std::uint16_t memory_paragraphs_ = 0;
    std::vector<std::uint8_t> printers_[2];
    DosFiles files_ = make_files("");

    KeyScript script_;
    std::size_t next_key_ = 0;        // the script's next key to be typed
    std::uint64_t next_key_due_ = 0;  // when it is typed, once the key before it is taken
    bool waiting_for_take_ = false;   // a typed key of the script is still in the buffer
    std::uint64_t script_end_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t cells_since_keyboard_ = 0;
};

}  // namespace folivex
