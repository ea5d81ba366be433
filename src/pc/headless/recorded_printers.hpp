// The printers of a headless run: they keep what they receive, for the
// run's report and for play's LPT1.PRN and LPT2.PRN.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/model/printers.hpp"

namespace folivex {

class RecordedPrinters : public PrinterPort {
public:
    bool reachable(int) const override { return true; }
    bool print(int printer, std::span<const std::uint8_t> bytes) override {
        auto& received = received_[printer - 1];
        received.insert(received.end(), bytes.begin(), bytes.end());
        return true;
    }
    const std::vector<std::uint8_t>& output(int printer) const { return received_[printer - 1]; }

private:
    std::vector<std::uint8_t> received_[2];
};

}  // namespace folivex
