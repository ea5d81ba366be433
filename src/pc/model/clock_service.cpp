#include "pc/model/clock_service.hpp"

#include <string>

namespace folivex {

ClockService::ClockService(PcModel& pc, ServiceTrace& trace, TickSource& source)
    : pc_(pc), trace_(trace), source_(source) {}

ClockService::Reading ClockService::read_clock() {
    std::uint32_t count_at = PcModel::bios(bios_data::tick_count);
    std::uint32_t flag_at = PcModel::bios(bios_data::midnight_passed);
    std::uint32_t before = pc_.dword(count_at);
    std::uint32_t now = source_.read_ticks();
    pc_.set_dword(count_at, now);
    // The count only goes back when it has passed midnight.
    bool midnight = pc_.byte(flag_at) != 0 || now < before;
    pc_.set_byte(flag_at, 0);
    if (trace_.on()) trace_.record("tick_count -> " + std::to_string(now));
    return {now, midnight};
}

}  // namespace folivex
