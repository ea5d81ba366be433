// The machine's two printers, LPT1 and LPT2. The DOS files service gathers
// what a program writes to a printer's handle and hands it over when the
// handle is closed; where it goes is the back end's: kept in memory for a
// headless run, the print spooler for a reader.
#pragma once

#include <cstdint>
#include <span>

namespace folivex {

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Whether printer 1 or 2 can take a job, asked when its name is opened.
    virtual bool reachable(int printer) const = 0;
    // Takes a job's bytes; false when the printer refused them.
    virtual bool print(int printer, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace folivex
