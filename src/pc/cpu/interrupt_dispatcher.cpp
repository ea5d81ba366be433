/*
 * Decodes an interrupt's registers, calls the matching machine service and encodes its result into
 * the same registers. dispatch() picks a handler by interrupt number, and the handler picks the
 * service by AH. While a call is served, name_at() and the DOS handler count guest bytes and host
 * calls in two members, which dispatch() clears first and copies into the result last. The caller
 * needs those counts to charge the call's work.
 */
#include "pc/cpu/interrupt_dispatcher.hpp"

#include <vector>

namespace folivex {

namespace {

using Outcome = Dispatch::Outcome;

std::string hex2(std::uint32_t v) { return ServiceTrace::hex(v, 2); }

Dispatch not_served(std::string what) { return {Outcome::not_served, std::move(what)}; }

Dispatch function_not_served(std::uint8_t number, std::uint8_t function, const std::string& detail = "") {
    return not_served("INT " + hex2(number) + " function " + hex2(function) + detail);
}

// A DOS result in the registers: the carry clear and the value's own
// registers set, or the carry set and the error code in AX.
template <typename T, typename Set>
void answer(Registers& r, const DosResult<T>& result, Set set_value) {
    // The flag is written on success as well, which clears a carry left by an earlier call and
    // marks the bit for copying back.
    r.set_flag(Registers::carry_flag, !result);
    if (result) set_value(*result.value);
    else r.ax = result.error;
}

// CH and CL are the top row and left column, DH and DL the bottom row and right column.
Window window_of(const Registers& r) { return Window{r.ch(), r.cl(), r.dh(), r.dl()}; }

}  // namespace

// The zero byte is counted but not kept: "ABC" adds 4 bytes and one host call. A name without a
// zero among its first 255 bytes is cut there, with no error.
std::string InterruptDispatcher::name_at(std::uint16_t segment, std::uint16_t offset) {
    std::string name;
    std::uint32_t at = PcModel::linear(segment, offset);
    ++host_calls_;  // what is named is looked for on the host
    for (std::uint32_t i = 0; i < 255; ++i) {
        ++bytes_;
        std::uint8_t b = machine_.model.byte(at + i);
        if (b == 0) break;
        name += static_cast<char>(b);
    }
    return name;
}

Dispatch InterruptDispatcher::dispatch(std::uint8_t number, Registers& r) {
    // The dispatcher outlives the call, so the counts of the one before must go.
    bytes_ = 0;
    host_calls_ = 0;
    Dispatch d = [&] {
        switch (number) {
        case 0x10: return video(r);
        case 0x16: return keyboard(r);
        case 0x1A: return clock(r);
        case 0x20:
            machine_.programs.end_program(0);
            return Dispatch{Outcome::ended, {}};
        case 0x21: return dos(r);
        default: return not_served("INT " + hex2(number));
        }
    }();
    // Filled in here for every outcome, so the handlers can return a plain Dispatch.
    d.bytes = bytes_;
    d.host_calls = host_calls_;
    return d;
}

Dispatch InterruptDispatcher::video(Registers& r) {
    auto& video = machine_.video;
    std::uint8_t function = r.ah();
    // Only tested for the functions that take a page in BH; for the scrolls BH is the fill
    // attribute, and 0Fh takes no page.
    bool page_zero = r.bh() == 0;
    switch (function) {
    case 0x0F:
        // Columns go to AH and the mode to AL: 80 columns in mode 3 give 5003h. BH then reports
        // page 0, and BL is kept.
        r.ax = Registers::pair(screen_columns, video.video_mode());
        r.bx = Registers::with_high(r.bx, 0);
        return {};
    case 0x02:
    case 0x03:
    case 0x09:
    case 0x0E:
        if (!page_zero) return function_not_served(0x10, function, " on page " + std::to_string(r.bh()));
        break;
    case 0x06: video.scroll_window_up(r.al(), r.bh(), window_of(r)); return {};
    case 0x07: video.scroll_window_down(r.al(), r.bh(), window_of(r)); return {};
    default: return function_not_served(0x10, function);
    }
    switch (function) {
    case 0x02: video.set_cursor(r.dh(), r.dl()); break;
    case 0x03: {
        CursorPosition c = video.read_cursor();
        r.dx = Registers::pair(c.row, c.column);
        // The cursor's shape is taken from the BIOS data area, not from the video service.
        r.cx = machine_.model.word(PcModel::bios(bios_data::cursor_shape));
        break;
    }
    case 0x09: video.write_char_attribute(r.al(), r.bl(), r.cx); break;
    case 0x0E: video.teletype(r.al()); break;
    }
    return {};
}

Dispatch InterruptDispatcher::keyboard(Registers& r) {
    switch (r.ah()) {
    case 0x00: r.ax = machine_.keyboard.read_key().word; return {};
    case 0x01: {
        auto key = machine_.keyboard.key_waiting();
        // The zero flag set means that no key waits; AX then keeps the program's value.
        r.set_flag(Registers::zero_flag, !key);
        if (key) r.ax = key->word;
        return {};
    }
    default: return function_not_served(0x16, r.ah());
    }
}

Dispatch InterruptDispatcher::clock(Registers& r) {
    if (r.ah() != 0x00) return function_not_served(0x1A, r.ah());
    auto reading = machine_.clock.read_clock();
    // The 32-bit count is split, high word in CX: 00123456h gives 0012h and 3456h. The CPU joins
    // them again to follow the clock.
    r.cx = static_cast<std::uint16_t>(reading.ticks >> 16);
    r.dx = static_cast<std::uint16_t>(reading.ticks);
    r.set_al(reading.midnight_passed ? 1 : 0);
    return {};
}

Dispatch InterruptDispatcher::dos(Registers& r) {
    auto& files = machine_.files;
    auto& programs = machine_.programs;
    auto set_ax = [&r](std::uint16_t v) { r.ax = v; };
    // For functions whose success is told by the clear carry alone; AX stays as it was.
    auto nothing = [](Done) {};
    std::uint8_t function = r.ah();
    switch (function) {
    case 0x09: {
        // Up to the '$', which must come before the segment ends.
        std::vector<std::uint8_t> text;
        std::uint32_t at = PcModel::linear(r.ds, r.dx);
        for (std::uint32_t i = 0;; ++i) {
            // Offsets do not wrap: from DX FFFEh two bytes can be read, and the third, at 10000h,
            // refuses the call before anything is printed.
            if (r.dx + i > 0xFFFF) return function_not_served(0x21, function, " without a '$'");
            std::uint8_t b = machine_.model.byte(at + i);
            ++bytes_;
            text.push_back(b);
            if (b == '$') break;
        }
        machine_.console.print_string(text);
        r.set_al('$');
        return {};
    }
    case 0x3C:
    case 0x5B: {
        // Only no attributes or the archive bit (20h) pass.
        if (r.cx != 0 && r.cx != 0x20)
            return function_not_served(0x21, function, " with attributes " + ServiceTrace::hex(r.cx, 4));
        std::string name = name_at(r.ds, r.dx);
        answer(r, function == 0x3C ? files.create_file(name) : files.create_new_file(name), set_ax);
        return {};
    }
    case 0x3D:
        // The whole of AL is compared, so read/write access with any sharing bits is refused too.
        if (r.al() != 0x02) return function_not_served(0x21, function, " access " + hex2(r.al()));
        answer(r, files.open_file(name_at(r.ds, r.dx)), set_ax);
        return {};
    case 0x3E:
        // No name is read here, so name_at() does not count the host call.
        ++host_calls_;
        answer(r, files.close_file(r.bx), nothing);
        return {};
    case 0x40: {
        std::vector<std::uint8_t> bytes(r.cx);
        std::uint32_t at = PcModel::linear(r.ds, r.dx);
        for (std::uint32_t i = 0; i < r.cx; ++i) bytes[i] = machine_.model.byte(at + i);
        bytes_ += r.cx;
        ++host_calls_;
        answer(r, files.write_file(r.bx, bytes), set_ax);
        return {};
    }
    case 0x41: answer(r, files.delete_file(name_at(r.ds, r.dx)), nothing); return {};
    case 0x44:
        if (r.al() != 0x00) return not_served("INT 21h function 44h subfunction " + hex2(r.al()));
        answer(r, files.device_info(r.bx), [&r](std::uint16_t info) { r.dx = info; });
        return {};
    case 0x4A: {
        auto result = programs.resize_memory(r.es, r.bx);
        answer(r, result, nothing);
        // On this one error BX tells the largest size that could be had, so the program can ask
        // again with it.
        if (result.error == dos_error::insufficient_memory) r.bx = programs.largest_block();
        return {};
    }
    case 0x4B: {
        if (r.al() != 0x00) return not_served("INT 21h function 4Bh subfunction " + hex2(r.al()));
        // The parameter block: environment segment, then the command
        // tail's offset and segment.
        std::uint32_t block = PcModel::linear(r.es, r.bx);
        // A far pointer is stored offset first, so the segment is the later word.
        std::uint32_t tail_at = PcModel::linear(machine_.model.word(block + 4), machine_.model.word(block + 2));
        // The two extra bytes are the count itself and the carriage return behind the text: a
        // count of 5 reads 7 bytes. The cut at 128 is the room a prefix has for its tail.
        std::vector<std::uint8_t> tail(std::size_t{machine_.model.byte(tail_at)} + 2);
        if (tail.size() > 128) tail.resize(128);
        for (std::uint32_t i = 0; i < tail.size(); ++i) tail[i] = machine_.model.byte(tail_at + i);
        bytes_ += tail.size();
        answer(r, programs.execute(name_at(r.ds, r.dx), tail), nothing);
        return {};
    }
    case 0x4C:
        programs.end_program(r.al());
        return {Outcome::ended, {}};
    case 0x56:
        // Both names pass through name_at(), so a rename counts as two host calls.
        answer(r, files.rename_file(name_at(r.ds, r.dx), name_at(r.es, r.di)), nothing);
        return {};
    case 0x60:
        // The full form, with its zero byte, into the 128 bytes at ES:DI.
        answer(r, files.true_name(name_at(r.ds, r.si)), [&](const std::string& full) {
            // Runs one past the text to write the zero byte. The offset is cut to 16 bits, so it
            // wraps within ES.
            for (std::size_t i = 0; i <= full.size(); ++i)
                machine_.model.set_byte(PcModel::linear(r.es, static_cast<std::uint16_t>(r.di + i)),
                                        i < full.size() ? static_cast<std::uint8_t>(full[i]) : 0);
        });
        return {};
    default: return function_not_served(0x21, function);
    }
}

}  // namespace folivex
