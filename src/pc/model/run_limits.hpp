// What one run of a program may use of the host, as a real disk and
// printer have their limits. Each is generous for a real document (its text
// is at most about 60 KB) and keeps a hostile program's floods small:
// - file bytes: the bytes written to files and downloads; past them a write
//   takes what still fits and gives how many it took, as DOS does on a full
//   disk (fewer bytes than asked, no error);
// - files created: new names in the folder, and downloads; past them a
//   create fails with "access denied", as DOS's does in a full folder;
// - printer bytes: what LPT1 and LPT2 take together, whether the handle is
//   closed or not; past them a write fails with "printer out of paper";
// - print jobs: the printer handles opened; past them an open of a printer
//   fails with "printer out of paper";
// - recorded runs: the programs started; past them a start fails with
//   "insufficient memory";
// - trace bytes: the trace of service calls, which then ends with a line
//   saying that it was cut.
#pragma once

#include <cstdint>

namespace folivex {

struct RunLimits {
    std::uint64_t file_bytes = 8u << 20;
    std::uint32_t files_created = 512;
    std::uint64_t printer_bytes = 4u << 20;
    std::uint32_t print_jobs = 64;
    std::uint32_t recorded_runs = 256;
    std::uint64_t trace_bytes = 64u << 20;
};

}  // namespace folivex
