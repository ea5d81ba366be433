// The printers LPT1 and LPT2 on the host: each is a destination of the
// print spooler, reached through its `lp` command. LPT1 is the spooler's
// default destination; LPT2 is the destination named LPT2, which the reader
// may define for a second printer. The bytes go to `lp`'s standard input,
// never through a shell, and its messages are kept off the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/model/printers.hpp"

namespace folivex {

class HostPrinters : public PrinterPort {
public:
    // `search_path` is where `lp` is looked for, as PATH gives it.
    explicit HostPrinters(std::string search_path) : search_path_(std::move(search_path)) {}

    // The arguments of `lp` for a printer (1 or 2), its own name first.
    static std::vector<std::string> spooler_arguments(int printer);

    // Whether the printer can be reached: the spooler is there.
    bool reachable(int printer) const override;

    // Hands the bytes to the spooler and waits for it; false when it could
    // not be started, did not take every byte or ended with a failure.
    bool print(int printer, std::span<const std::uint8_t> bytes) override;

private:
    std::string search_path_;
};

}  // namespace folivex
