// DOS's programs and memory: the environment block, the program's memory
// block and its program segment prefix, as DOS lays them out in memory for
// a program it starts; and the functions that change them: resize the
// program's memory block (INT 21h 4Ah), load and execute a program (4Bh
// 00h), end the program (4Ch, INT 20h).
//
// Memory, in paragraphs: the environment at 0F00h (its memory block's
// header at 0EFFh), the program segment prefix at 1000h with the program's
// block (header at 0FFFh) reaching to A000h, the top of conventional memory.
// The environment holds the entries NAME=value, an empty entry, the count 1
// and the program's path.
//
// A program run by load and execute is the back end's business (recorded in
// a headless run, run on the host by the terminal once the reader agrees,
// refused by the web page); every run asked for is listed, up to the run's
// limit of recorded runs, past which a start fails with "insufficient
// memory". A program that could not be started fails with "file not
// found", one the back end refused with "access denied". Under untrusted
// code only the command interpreter that the model itself put into COMSPEC
// is started: the path is compared with the model's own copy, never with
// the environment in memory, which the program may have changed. Any other
// path fails with "path not found".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/model/dos_result.hpp"
#include "pc/model/pc_model.hpp"
#include "pc/model/run_limits.hpp"
#include "pc/model/service_calls.hpp"

namespace folivex {

// What became of a program that a back end was asked to run.
enum class ProgramStart { ran, not_started, refused };

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    // Runs a program with a DOS command tail (count byte, characters, CR) to
    // its end, or does not.
    virtual ProgramStart run(const std::string& path, std::span<const std::uint8_t> command_tail) = 0;
};

class DosPrograms {
public:
    static constexpr std::uint16_t environment_segment = 0x0F00;
    static constexpr std::uint16_t environment_paragraphs = 0xFF;
    static constexpr std::uint16_t program_segment = 0x1000;
    static constexpr std::uint16_t memory_top = 0xA000;

    struct ProgramRun {
        std::string path;
        std::string tail;  // the tail's characters between its count byte and its CR
    };

    // The prefix, the memory blocks and an environment holding only
    // COMSPEC=C:\COMMAND.COM are laid out at once.
    DosPrograms(PcModel&, ServiceCalls&, ProgramRunner&);
    DosPrograms(const DosPrograms&) = delete;
    DosPrograms& operator=(const DosPrograms&) = delete;

    // Lays the environment out anew: entries "A=1\0B=2\0" (the block's own
    // empty entry is added), then the program's path. Entries that do not
    // fit the block are left out.
    void set_environment(const std::string& entries);
    // The program as DOS started it: its path (in the environment and the
    // memory block's name) and its command tail, from which the prefix's
    // two file control blocks are filled.
    void set_program(const std::string& path, std::string_view command_tail = "");
    void set_untrusted(bool untrusted) { untrusted_ = untrusted; }
    void set_run_limit(std::uint32_t runs) { run_limit_ = runs; }

    // The entries of the environment in memory, up to and with the zero
    // byte of the empty entry that ends them.
    std::span<const std::uint8_t> environment_block() const;
    // The program's path as it stands in memory behind the environment's
    // entries: the string after a count word of at least 1, up to its zero
    // byte within the block; "" when there is none.
    std::string program_path() const;
    // The interpreter the model put into COMSPEC ("" when none).
    const std::string& comspec() const { return comspec_; }

    DosResult<Done> resize_memory(std::uint16_t segment, std::uint16_t paragraphs);
    // The most a block could have, for the answer to a resize that asks too much.
    std::uint16_t largest_block() const { return memory_top - program_segment; }
    std::uint16_t memory_paragraphs() const;

    DosResult<Done> execute(const std::string& path, std::span<const std::uint8_t> command_tail);
    void end_program(std::uint8_t return_code);

    std::optional<std::uint8_t> return_code() const { return return_code_; }
    bool ended() const { return return_code_.has_value(); }
    const std::vector<ProgramRun>& runs() const { return runs_; }

private:
    void lay_out();
    void write_memory_blocks(std::uint16_t program_paragraphs);
    void write_prefix();

    PcModel& pc_;
    ServiceCalls& calls_;
    ServiceTrace& trace_;
    ProgramRunner& runner_;
    std::string entries_;
    std::string comspec_;
    std::string program_path_ = "C:\\DOCUMENT.EXE";
    std::string command_tail_;
    bool untrusted_ = false;
    std::uint32_t run_limit_ = RunLimits{}.recorded_runs;
    std::optional<std::uint8_t> return_code_;
    std::vector<ProgramRun> runs_;
};

// The value of the first COMSPEC entry of "A=1\0B=2\0", or "".
std::string comspec_of(const std::string& entries);

}  // namespace folivex
