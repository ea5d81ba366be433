/*
 * Writes the memory image of a started DOS program into the PC model and answers the calls that
 * resize its memory, execute another program and end it. set_program and set_environment both
 * finish in lay_out, which rewrites the environment, block headers and prefix from the members, so
 * it also undoes an earlier resize and what the program wrote there. The environment, path and
 * block size are read back from memory as it stands, while comspec_ is a copy that writes to that
 * memory do not change.
 */
#include "pc/model/dos_programs.hpp"

#include <algorithm>
#include <cctype>

namespace folivex {

namespace {

using namespace dos_error;

constexpr std::uint32_t paragraph(std::uint16_t segment) { return PcModel::linear(segment, 0); }

// Prefix offsets.
constexpr std::uint16_t prefix_memory_top = 0x02;
constexpr std::uint16_t prefix_dos_call = 0x05;
constexpr std::uint16_t prefix_parent = 0x16;
// Twenty handles of one byte fill 18h to 2Bh and end just before the environment word.
constexpr std::uint16_t prefix_handles = 0x18;
constexpr std::uint16_t prefix_environment = 0x2C;
constexpr std::uint16_t prefix_handle_count = 0x32;
constexpr std::uint16_t prefix_handle_table = 0x34;
constexpr std::uint16_t prefix_previous = 0x38;
constexpr std::uint16_t prefix_dos_entry = 0x50;
constexpr std::uint16_t prefix_first_fcb = 0x5C;
constexpr std::uint16_t prefix_second_fcb = 0x6C;
constexpr std::uint16_t prefix_command_tail = 0x80;

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

// The first two words of a command tail.
std::vector<std::string_view> words_of(std::string_view tail) {
    // The views point into the tail's own characters, so those must outlive them.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (words.size() < 2 && i < tail.size()) {
        while (i < tail.size() && separator(tail[i])) ++i;
        std::size_t start = i;
        while (i < tail.size() && !separator(tail[i])) ++i;
        if (i > start) words.push_back(tail.substr(start, i - start));
    }
    return words;
}

// An unopened file control block for a word, as DOS fills it from a name:
// the drive (0 for the current one), the name and the extension in capitals
// padded with spaces, '*' filling the rest of its part with '?'.
void fill_fcb(PcModel& pc, std::uint32_t at, std::string_view word) {
    std::uint8_t drive = 0;
    if (word.size() >= 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0]))) {
        drive = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(word[0])) - 'A' + 1);
        word.remove_prefix(2);
    }
    pc.set_byte(at, drive);
    auto fill = [&](std::uint32_t from, std::size_t width, std::string_view part) {
        for (std::size_t i = 0; i < width; ++i) {
            char c = ' ';
            if (i < part.size()) c = part[i];
            if (c == '*') {
                for (; i < width; ++i) pc.set_byte(from + static_cast<std::uint32_t>(i), '?');
                return;
            }
            pc.set_byte(from + static_cast<std::uint32_t>(i),
                        static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(c))));
        }
    };
    auto dot = word.find('.');
    fill(at + 1, 8, word.substr(0, dot));
    fill(at + 9, 3, dot == std::string_view::npos ? "" : word.substr(dot + 1));
    for (std::uint32_t i = 12; i < 16; ++i) pc.set_byte(at + i, 0);
}

std::string tail_text(std::span<const std::uint8_t> tail) {
    if (tail.empty()) return "";
    // The count byte may promise more than the span holds, so it is held to the bytes behind it: a
    // count of 200 in a span of 5 bytes gives 4 characters.
    std::size_t count = std::min<std::size_t>(tail[0], tail.size() - 1);
    return std::string(tail.begin() + 1, tail.begin() + 1 + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

std::string comspec_of(const std::string& entries) {
    constexpr std::string_view name = "COMSPEC=";
    std::size_t at = 0;
    // An empty entry ends the search, as it ends the block.
    while (at < entries.size() && entries[at] != '\0') {
        std::size_t end = entries.find('\0', at);
        if (end == std::string::npos) end = entries.size();
        std::string_view entry(entries.data() + at, end - at);
        if (entry.starts_with(name)) return std::string(entry.substr(name.size()));
        at = end + 1;
    }
    return "";
}

DosPrograms::DosPrograms(PcModel& pc, ServiceCalls& calls, ProgramRunner& runner)
    : pc_(pc), calls_(calls), trace_(calls.trace), runner_(runner) {
    set_environment(std::string("COMSPEC=C:\\COMMAND.COM") + '\0');
}

void DosPrograms::set_environment(const std::string& given) {
    std::string entries = given;
    if (!entries.empty() && entries.back() != '\0') entries += '\0';
    // Whole entries only, as many as leave room for the end of the block.
    std::size_t room = environment_paragraphs * 16u - 1 - 2 - program_path_.size() - 1;
    // The room is 4080 bytes less the empty entry, the count word, the path and its zero byte:
    // 4061 with the default path of 15 characters. The first entry that does not fit ends the
    // copy, so shorter ones after it are left out too.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < entries.size();) {
        std::size_t end = entries.find('\0', at);
        if (end + 1 > room) break;
        kept = end + 1;
        at = end + 1;
    }
    entries_ = entries.substr(0, kept);
    // Taken from what was kept: a COMSPEC entry that did not fit leaves no interpreter.
    comspec_ = comspec_of(entries_);
    lay_out();
}

void DosPrograms::set_program(const std::string& path, std::string_view command_tail) {
    // Both members must be set before the call below: the path's length decides how many entries
    // fit, and the prefix is filled from the tail. Entries cut for a long path do not come back
    // with a shorter one.
    program_path_ = path.substr(0, 127);
    // The count byte, 126 characters and the carriage return fill the 128 bytes from 80h to FFh
    // exactly.
    command_tail_ = std::string(command_tail.substr(0, 126));
    set_environment(entries_);
}

void DosPrograms::lay_out() {
    std::uint32_t env = paragraph(environment_segment);
    for (std::uint32_t i = 0; i < environment_paragraphs * 16u; ++i) pc_.set_byte(env + i, 0);
    // With only the default COMSPEC entry, the entries take bytes 0 to 22, the empty one byte 23,
    // the count 24 and 25, and the path starts at 26.
    std::uint32_t at = env;
    for (char c : entries_) pc_.set_byte(at++, static_cast<std::uint8_t>(c));
    pc_.set_byte(at++, 0);  // the empty entry
    pc_.set_word(at, 1);    // one string follows: the program's path
    at += 2;
    for (char c : program_path_) pc_.set_byte(at++, static_cast<std::uint8_t>(c));
    pc_.set_byte(at, 0);
    write_memory_blocks(largest_block());
    write_prefix();
}

// A memory block's header, the paragraph before the block: 'M' for one with
// more after it, 'Z' for the last, the owner's prefix, the size in
// paragraphs and the owner's name.
void DosPrograms::write_memory_blocks(std::uint16_t program_paragraphs) {
    auto header = [&](std::uint16_t segment, char kind, std::uint16_t owner, std::uint16_t size,
                      std::string_view name) {
        std::uint32_t at = paragraph(segment);
        pc_.set_byte(at, static_cast<std::uint8_t>(kind));
        pc_.set_word(at + 1, owner);
        pc_.set_word(at + 3, size);
        for (std::uint32_t i = 5; i < 16; ++i) pc_.set_byte(at + i, 0);
        for (std::size_t i = 0; i < name.size() && i < 8; ++i)
            pc_.set_byte(at + 8 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(name[i]));
    };
    std::string_view path = program_path_;
    auto slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // The headers form a chain: 0F00h + FFh = 0FFFh, where the program's header lies. A program
    // cut to 2000h paragraphs puts the free block's header at 3000h with size 9000h - 2000h - 1 =
    // 6FFFh, which ends at A000h.
    header(environment_segment - 1, 'M', program_segment, environment_paragraphs, "");
    bool last = program_paragraphs >= largest_block();
    header(program_segment - 1, last ? 'Z' : 'M', program_segment, program_paragraphs, name);
    if (!last)
        header(static_cast<std::uint16_t>(program_segment + program_paragraphs), 'Z', 0,
               static_cast<std::uint16_t>(largest_block() - program_paragraphs - 1), "");
}

void DosPrograms::write_prefix() {
    std::uint32_t psp = paragraph(program_segment);
    for (std::uint32_t i = 0; i < 0x100; ++i) pc_.set_byte(psp + i, 0);
    pc_.set_word(psp, 0x20CD);  // INT 20h
    pc_.set_word(psp + prefix_memory_top, memory_top);
    // The old far call into DOS; its offset word is the segment's free bytes.
    const std::uint8_t call[] = {0x9A, 0xF0, 0xFE, 0x1D, 0xF0};
    for (std::uint32_t i = 0; i < sizeof call; ++i) pc_.set_byte(psp + prefix_dos_call + i, call[i]);
    pc_.set_word(psp + prefix_parent, program_segment);
    // Handles 0 to 4 are DOS's devices: the console three times, AUX, PRN.
    const std::uint8_t handles[] = {1, 1, 1, 0, 2};
    for (std::uint32_t i = 0; i < 20; ++i)
        pc_.set_byte(psp + prefix_handles + i, i < sizeof handles ? handles[i] : 0xFF);
    pc_.set_word(psp + prefix_environment, environment_segment);
    pc_.set_word(psp + prefix_handle_count, 20);
    // A far pointer, offset then segment, to the handle bytes written above in this same prefix.
    pc_.set_word(psp + prefix_handle_table, prefix_handles);
    pc_.set_word(psp + prefix_handle_table + 2, program_segment);
    pc_.set_dword(psp + prefix_previous, 0xFFFFFFFF);
    const std::uint8_t entry[] = {0xCD, 0x21, 0xCB};  // INT 21h, RETF
    for (std::uint32_t i = 0; i < sizeof entry; ++i) pc_.set_byte(psp + prefix_dos_entry + i, entry[i]);

    auto words = words_of(command_tail_);
    fill_fcb(pc_, psp + prefix_first_fcb, words.size() > 0 ? words[0] : "");
    fill_fcb(pc_, psp + prefix_second_fcb, words.size() > 1 ? words[1] : "");
    std::uint32_t tail = psp + prefix_command_tail;
    pc_.set_byte(tail, static_cast<std::uint8_t>(command_tail_.size()));
    for (std::size_t i = 0; i < command_tail_.size(); ++i)
        pc_.set_byte(tail + 1 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(command_tail_[i]));
    pc_.set_byte(tail + 1 + static_cast<std::uint32_t>(command_tail_.size()), 0x0D);
}

std::span<const std::uint8_t> DosPrograms::environment_block() const {
    auto memory = pc_.memory();
    std::uint32_t start = paragraph(environment_segment);
    std::uint32_t size = environment_paragraphs * 16u;
    // Entries run until an entry that is empty: a zero byte where an entry
    // would begin.
    std::uint32_t at = 0;
    // The program may have overwritten the block, so both loops stop at its size; with no empty
    // entry left, the span is the whole 4080 bytes.
    while (at < size && memory[start + at] != 0) {
        while (at < size && memory[start + at] != 0) ++at;
        ++at;
    }
    return memory.subspan(start, std::min(at + 1, size));
}

std::string DosPrograms::program_path() const {
    auto memory = pc_.memory();
    std::uint32_t start = paragraph(environment_segment);
    std::uint32_t end = start + environment_paragraphs * 16u;
    // The span includes the closing zero byte, so this is the count word right behind it.
    std::uint32_t at = start + static_cast<std::uint32_t>(environment_block().size());
    if (at + 2 > end || pc_.word(at) == 0) return "";
    std::string path;
    for (at += 2; at < end && memory[at] != 0; ++at) path += static_cast<char>(memory[at]);
    // A path that runs to the end of the block without a zero byte counts as none.
    return at < end ? path : "";
}

std::uint16_t DosPrograms::memory_paragraphs() const {
    return pc_.word(paragraph(program_segment - 1) + 3);
}

DosResult<Done> DosPrograms::resize_memory(std::uint16_t segment, std::uint16_t paragraphs) {
    // The lambda gathers every outcome into one result, so that failures are traced as well. A
    // failed resize leaves the headers as they were.
    auto result = [&]() -> DosResult<Done> {
        if (segment != program_segment) return DosResult<Done>::failure(invalid_block);
        if (paragraphs > largest_block()) return DosResult<Done>::failure(insufficient_memory);
        write_memory_blocks(paragraphs);
        return Done{};
    }();
    if (calls_.served())
        trace_.record("resize_memory " + ServiceTrace::hex(segment, 4) + ' ' +
                      ServiceTrace::hex(paragraphs, 4) + " -> " +
                      (result ? std::string("ok") : "error " + std::to_string(result.error)));
    return result;
}

DosResult<Done> DosPrograms::execute(const std::string& path, std::span<const std::uint8_t> command_tail) {
    auto result = [&]() -> DosResult<Done> {
        // With no interpreter set, an empty path would equal the empty copy, hence the first test.
        // A path stopped here is not listed and takes nothing from the run limit.
        if (untrusted_ && (comspec_.empty() || path != comspec_))
            return DosResult<Done>::failure(path_not_found);
        if (runs_.size() >= run_limit_) return DosResult<Done>::failure(insufficient_memory);
        // Listed before the runner is asked, so that a program it refuses or cannot start is in
        // the list too.
        runs_.push_back({path, tail_text(command_tail)});
        switch (runner_.run(path, command_tail)) {
        case ProgramStart::ran: return Done{};
        case ProgramStart::not_started: return DosResult<Done>::failure(file_not_found);
        case ProgramStart::refused: return DosResult<Done>::failure(access_denied);
        }
        // Reached only for a value outside the enumeration.
        return DosResult<Done>::failure(file_not_found);
    }();
    if (calls_.served())
        trace_.record("execute " + ServiceTrace::quoted(path) + ' ' +
                      ServiceTrace::quoted(tail_text(command_tail)) + " -> " +
                      (result ? std::string("ok") : "error " + std::to_string(result.error)));
    return result;
}

void DosPrograms::end_program(std::uint8_t return_code) {
    // Only notes the code, which makes ended() true; a later call replaces it, and a new layout
    // does not clear it.
    return_code_ = return_code;
    if (calls_.served()) trace_.record("end_program " + std::to_string(return_code));
}

}  // namespace folivex
