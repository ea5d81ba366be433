#include "pc/headless/virtual_pc.hpp"

#include <algorithm>
#include <limits>

namespace folivex {

namespace {

constexpr int rows = 25;
constexpr int columns = 80;
constexpr std::size_t buffer_capacity = 15;

std::uint16_t segment_of_mode(std::uint8_t mode) { return mode == 7 ? 0xB000 : 0xB800; }

}  // namespace

VirtualPc::VirtualPc(KeyScript script, std::uint8_t mode) : mode_(mode), script_(std::move(script)) {
    for (std::size_t i = 0; i < video_bytes; i += 2) {
        video_[i] = ' ';
        video_[i + 1] = 0x07;
    }
    set_environment(std::string("COMSPEC=C:\\COMMAND.COM") + '\0');
    if (script_.keys.empty())
        script_end_ = std::uint64_t{script_.ticks_after} * clock_units_per_tick;
    else {
        script_end_ = std::numeric_limits<std::uint64_t>::max();
        next_key_due_ = std::uint64_t{script_.keys[0].ticks_before} * clock_units_per_tick;
    }
}

void VirtualPc::set_environment(const std::string& entries) {
    environment_.assign(entries.begin(), entries.end());
    environment_.push_back(0);
}

// Video.

void VirtualPc::set_cursor(std::uint8_t row, std::uint8_t column) { cursor_ = {row, column}; }

void VirtualPc::write_cell(std::size_t cell, std::uint8_t character, std::uint8_t attribute) {
    if (cell * 2 + 1 >= video_bytes) return;
    video_[cell * 2] = character;
    video_[cell * 2 + 1] = attribute;
}

void VirtualPc::write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                                     std::uint16_t count) {
    std::size_t from = cursor_.row * columns + cursor_.column;
    for (std::size_t i = 0; i < count; ++i) write_cell(from + i, character, attribute);
    count_cells(count);
}

void VirtualPc::line_feed() {
    if (cursor_.row + 1 < rows) {
        ++cursor_.row;
        return;
    }
    // At the bottom the whole screen moves up, the new row taking the
    // attribute of the cell under the cursor.
    std::uint8_t fill = attribute_at(cursor_.row, std::min<int>(cursor_.column, columns - 1));
    scroll_window_up(1, fill, Window{0, 0, rows - 1, columns - 1});
}

void VirtualPc::teletype(std::uint8_t character) {
    switch (character) {
    case 0x07: ++bells_; return;
    case 0x08:
        if (cursor_.column > 0) --cursor_.column;
        return;
    case 0x0D: cursor_.column = 0; return;
    case 0x0A: line_feed(); return;
    default: break;
    }
    std::size_t cell = cursor_.row * columns + cursor_.column;
    if (cell * 2 < video_bytes) video_[cell * 2] = character;  // the attribute stays
    count_cells(1);
    if (++cursor_.column >= columns) {
        cursor_.column = 0;
        line_feed();
    }
}

namespace {

// The window clipped to the screen, or nothing when it is empty.
std::optional<Window> clipped(Window w) {
    w.bottom = std::min<std::uint8_t>(w.bottom, rows - 1);
    w.right = std::min<std::uint8_t>(w.right, columns - 1);
    if (w.top > w.bottom || w.left > w.right) return std::nullopt;
    return w;
}

}  // namespace

void VirtualPc::scroll_window_up(std::uint8_t lines, std::uint8_t fill, Window window) {
    auto w = clipped(window);
    if (!w) return;
    int height = w->bottom - w->top + 1;
    int moved = lines == 0 || lines >= height ? 0 : height - lines;
    for (int r = w->top; r <= w->bottom; ++r)
        for (int c = w->left; c <= w->right; ++c) {
            std::size_t cell = r * columns + c;
            if (r - w->top < moved) {
                std::size_t from = (r + lines) * columns + c;
                write_cell(cell, video_[from * 2], video_[from * 2 + 1]);
            } else {
                write_cell(cell, ' ', fill);
            }
        }
}

void VirtualPc::scroll_window_down(std::uint8_t lines, std::uint8_t fill, Window window) {
    auto w = clipped(window);
    if (!w) return;
    int height = w->bottom - w->top + 1;
    int moved = lines == 0 || lines >= height ? 0 : height - lines;
    for (int r = w->bottom; r >= w->top; --r)
        for (int c = w->left; c <= w->right; ++c) {
            std::size_t cell = r * columns + c;
            if (w->bottom - r < moved) {
                std::size_t from = (r - lines) * columns + c;
                write_cell(cell, video_[from * 2], video_[from * 2 + 1]);
            } else {
                write_cell(cell, ' ', fill);
            }
        }
}

void VirtualPc::store_video_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t cell) {
    count_cells(1);
    if (segment != segment_of_mode(mode_)) return;  // no memory answers there
    if (offset < video_bytes) video_[offset] = static_cast<std::uint8_t>(cell & 0xFF);
    if (offset + 1u < video_bytes) video_[offset + 1u] = static_cast<std::uint8_t>(cell >> 8);
}

std::uint8_t VirtualPc::read_port(std::uint16_t port) {
    std::uint16_t status_port = mode_ == 7 ? 0x3BA : 0x3DA;
    if (port != status_port) return 0xFF;
    // Each read finds the display a little further on: in retrace, then out.
    retrace_ = !retrace_;
    return retrace_ ? 0x01 : 0x00;
}

void VirtualPc::count_cells(std::uint64_t n) {
    cells_since_keyboard_ += n;
    if (cells_since_keyboard_ > stuck_after_cells) throw MachineStopped{true};
}

// Keyboard and clock.

void VirtualPc::type_key(KeyEvent key) {
    if (buffer_.size() < buffer_capacity) buffer_.push_back(key);
}

void VirtualPc::type_due_keys() {
    if (waiting_for_take_ || next_key_ == script_.keys.size() || clock_ < next_key_due_) return;
    type_key(script_.keys[next_key_].key);
    waiting_for_take_ = true;
    if (++next_key_ == script_.keys.size())
        script_end_ = next_key_due_ + std::uint64_t{script_.ticks_after} * clock_units_per_tick;
}

void VirtualPc::keyboard_call() {
    advance_clock();
    cells_since_keyboard_ = 0;
    type_due_keys();
}

KeyEvent VirtualPc::read_key() {
    keyboard_call();
    if (buffer_.empty()) {
        if (next_key_ == script_.keys.size()) {
            clock_ = std::max(clock_, script_end_);
            throw MachineStopped{};
        }
        clock_ = std::max(clock_, next_key_due_);
        type_due_keys();
    }
    KeyEvent key = buffer_.front();
    buffer_.pop_front();
    if (waiting_for_take_) {
        waiting_for_take_ = false;
        if (next_key_ < script_.keys.size())
            next_key_due_ = clock_ + std::uint64_t{script_.keys[next_key_].ticks_before} *
                                         clock_units_per_tick;
    }
    return key;
}

std::optional<KeyEvent> VirtualPc::key_waiting() {
    keyboard_call();
    if (!buffer_.empty()) return buffer_.front();
    if (script_done()) throw MachineStopped{};
    return std::nullopt;
}

std::uint32_t VirtualPc::tick_count() {
    advance_clock();
    return ticks();
}

// DOS.

void VirtualPc::print_string(std::span<const std::uint8_t> text) {
    for (std::uint8_t b : text) {
        if (b == '$') return;
        if (b == '\t') {
            do teletype(' ');
            while (cursor_.column % 8 != 0);
        } else {
            teletype(b);
        }
    }
}

DosFiles VirtualPc::make_files(const std::string& folder) {
    return DosFiles(
        folder, [this](int printer, std::span<const std::uint8_t> bytes) { return print(printer, bytes); },
        [this](int printer) { return printer_reachable(printer); });
}

bool VirtualPc::print(int printer, std::span<const std::uint8_t> bytes) {
    auto& received = printers_[printer - 1];
    received.insert(received.end(), bytes.begin(), bytes.end());
    return true;
}

std::optional<FileHandle> VirtualPc::create_file(const std::string& name) { return files_.create(name); }
std::optional<FileHandle> VirtualPc::open_file(const std::string& name) { return files_.open(name); }
std::optional<std::uint16_t> VirtualPc::write_file(FileHandle handle,
                                                   std::span<const std::uint8_t> bytes) {
    return files_.write(handle, bytes);
}
bool VirtualPc::close_file(FileHandle handle) { return files_.close(handle); }

void VirtualPc::execute(const std::string& path, std::span<const std::uint8_t> command_tail) {
    std::string tail;
    if (!command_tail.empty()) {
        std::size_t count = std::min<std::size_t>(command_tail[0], command_tail.size() - 1);
        tail.assign(command_tail.begin() + 1, command_tail.begin() + 1 + count);
    }
    runs_.push_back({path, tail});
}

}  // namespace folivex
