/*
 * Sends a '$'-terminated string through the BIOS teletype byte by byte, then hands the same text
 * to a listener if one is set.
 */
#include "pc/model/dos_console.hpp"

#include <algorithm>

namespace folivex {

DosConsole::DosConsole(PcModel& pc, VideoService& video, ServiceCalls& calls)
    : pc_(pc), video_(video), calls_(calls), trace_(calls.trace) {}

void DosConsole::print_string(std::span<const std::uint8_t> text) {
    text = text.first(static_cast<std::size_t>(std::find(text.begin(), text.end(), '$') - text.begin()));
    for (std::uint8_t b : text) {
        if (b == '\t') {
            // At least one blank goes out, so a tab at column 8 moves on to 16.
            do video_.put_teletype(' ');
            while (pc_.cursor().column % 8 != 0);
        } else {
            video_.put_teletype(b);
        }
    }
    if (listener_) listener_->printed(text);
    if (calls_.served()) trace_.record("print_string " + ServiceTrace::quoted(text));
}

}  // namespace folivex
