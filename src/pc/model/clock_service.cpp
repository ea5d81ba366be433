/*
 * Answers a tick read by fetching the count from the source, storing it in the BIOS data area and
 * working out whether midnight has passed.
 */
#include "pc/model/clock_service.hpp"

#include <string>

namespace folivex {

ClockService::ClockService(PcModel& pc, ServiceCalls& calls, TickSource& source)
    : pc_(pc), calls_(calls), trace_(calls.trace), source_(source) {}

ClockService::Reading ClockService::read_clock() {
    std::uint32_t count_at = PcModel::bios(bios_data::tick_count);
    std::uint32_t flag_at = PcModel::bios(bios_data::midnight_passed);
    // Read before the new count overwrites it: 1000 before and 5 now means midnight has passed.
    std::uint32_t before = pc_.dword(count_at);
    // Empty until the first read, which therefore does not count as repeated.
    bool repeated = busy_calls_at_last_read_ == calls_.busy_calls();
    std::uint32_t now = source_.read_ticks(repeated);
    pc_.set_dword(count_at, now);
    // The count only goes back when it has passed midnight.
    bool midnight = pc_.byte(flag_at) != 0 || now < before;
    pc_.set_byte(flag_at, 0);
    if (calls_.served(true)) trace_.record("tick_count -> " + std::to_string(now));
    busy_calls_at_last_read_ = calls_.busy_calls();
    return {now, midnight};
}

}  // namespace folivex
