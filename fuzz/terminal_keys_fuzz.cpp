// libFuzzer entry point for the terminal key decoder. The input is a run of
// chunks: one byte whose high nibble is the time gone by (4 ms a step, so
// that the escape delay falls both inside and outside a step) and whose low
// nibble is the chunk's length, then the chunk's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pc/terminal/terminal_keys.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    folivex::TerminalKeyDecoder decoder;
    folivex::TerminalKeyDecoder::Milliseconds now = 0;
    for (std::size_t at = 0; at < size;) {
        now += (data[at] >> 4) * 4;
        std::size_t length = std::min<std::size_t>(data[at] & 0x0F, size - at - 1);
        decoder.feed({data + at + 1, length}, now);
        if (auto deadline = decoder.deadline(); deadline && *deadline <= now) __builtin_trap();
        at += 1 + length;
    }
    decoder.time_passed(now + 1000);
    if (decoder.deadline()) __builtin_trap();  // nothing may wait past its delay
    return 0;
}
