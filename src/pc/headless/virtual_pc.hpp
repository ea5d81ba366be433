// The virtual PC: the headless back end, deterministic and in memory. It is
// a machine with a key script on the virtual clock, printers that keep what
// they receive, and a command interpreter that is only recorded: every run
// is listed, none is started. The C++ viewer reaches it as a platform; the
// 8086 engine runs on its machine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/headless/key_script.hpp"
#include "pc/headless/recorded_printers.hpp"
#include "pc/headless/scripted_keys.hpp"
#include "pc/headless/virtual_clock.hpp"
#include "pc/model/machine.hpp"
#include "pc/model/machine_platform.hpp"

namespace folivex {

class VirtualPc : public MachinePlatform {
public:
    static constexpr std::uint64_t clock_units_per_tick = VirtualClock::units_per_tick;
    static constexpr std::uint64_t stuck_after_cells = StuckGuard::default_cells;
    static constexpr std::uint64_t ticks_per_day = VirtualClock::ticks_per_day;
    using ProgramRun = DosPrograms::ProgramRun;

    explicit VirtualPc(KeyScript script = {}, std::uint8_t mode = 3);

    // What the screen holds.
    std::uint8_t character_at(int row, int column) const { return machine_.model.character_at(row, column); }
    std::uint8_t attribute_at(int row, int column) const { return machine_.model.attribute_at(row, column); }
    std::array<std::uint8_t, screen_bytes> video_memory() const;
    CursorPosition cursor() const { return machine_.model.cursor(); }

    std::optional<std::uint8_t> return_code() const { return machine_.programs.return_code(); }
    const std::vector<ProgramRun>& runs() const { return machine_.programs.runs(); }
    int bells() const { return machine_.video.bells(); }
    std::uint64_t status_reads() const { return machine_.video.status_reads(); }
    std::uint16_t memory_paragraphs() const { return machine_.programs.memory_paragraphs(); }
    bool interrupts_enabled() const { return machine_.model.interrupts_enabled; }
    std::uint32_t ticks() const { return clock_.ticks(); }

    void set_environment(const std::string& entries) { machine_.programs.set_environment(entries); }
    // File names are taken relative to this folder (the working directory
    // when empty).
    void set_folder(const std::string& folder) { machine_.files.set_folder(folder); }
    // What printer 1 (LPT1) or 2 (LPT2) has received.
    const std::vector<std::uint8_t>& printer_output(int printer) const { return printers_.output(printer); }
    // Called at every keyboard call (INT 16h 00h and 01h) before it takes or
    // tests a key, with the screen as the call finds it and the ticks since
    // the run began: pictures of a run are taken so.
    using KeyboardWatch = std::function<void(const std::array<std::uint8_t, screen_bytes>& video,
                                             CursorPosition, std::uint64_t tick)>;
    void watch_keyboard(KeyboardWatch watch);
    std::uint64_t ticks_since_start() const { return clock_.now() / clock_units_per_tick; }

private:
    // Runs are listed by the DOS programs service; nothing is started.
    struct RecordedRuns : ProgramRunner {
        ProgramStart run(const std::string&, std::span<const std::uint8_t>) override { return ProgramStart::ran; }
    };

    VirtualClock clock_;
    ScriptedKeys keys_;
    RecordedPrinters printers_;
    RecordedRuns runner_;
    Machine machine_;
};

}  // namespace folivex
