// The machine's state where a PC keeps it: DOS's environment, memory
// blocks and program segment prefix, the BIOS keyboard ring and tick count,
// and the untrusted program's limits on what it runs.
#include <gtest/gtest.h>

#include "pc/headless/virtual_pc.hpp"
#include "pc/model/pc_keys.hpp"

namespace folivex {
namespace {

constexpr std::uint32_t environment = DosPrograms::environment_segment * 16u;
constexpr std::uint32_t prefix = DosPrograms::program_segment * 16u;

std::string text_at(const PcModel& m, std::uint32_t at, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(m.byte(at + static_cast<std::uint32_t>(i)));
    return s;
}

TEST(DosMemory, LaysOutTheEnvironmentTheBlocksAndThePrefixAsDos) {
    VirtualPc pc;
    Machine& m = pc.machine();
    m.programs.set_program("C:\\HINTS.EXE", "A:ONE.TXT two");
    const PcModel& mem = m.model;

    // The environment: entries, the empty entry, a count of 1, the path.
    EXPECT_EQ(text_at(mem, environment, 44), std::string("COMSPEC=C:\\COMMAND.COM\0\0\x01\0C:\\HINTS.EXE\0", 40) +
                                                 std::string(4, '\0'));
    std::string block(pc.environment_block().begin(), pc.environment_block().end());
    EXPECT_EQ(block, std::string("COMSPEC=C:\\COMMAND.COM\0\0", 24));
    // The path is read from memory, where the program reads it; a count of
    // 0 says there is none.
    EXPECT_EQ(pc.program_path(), "C:\\HINTS.EXE");
    m.model.set_byte(environment + 29, 'X');
    EXPECT_EQ(pc.program_path(), "C:\\XINTS.EXE");
    m.model.set_word(environment + 24, 0);  // the count
    EXPECT_EQ(pc.program_path(), "");
    m.programs.set_program("C:\\HINTS.EXE", "A:ONE.TXT two");

    // Memory blocks: the environment's, then the program's to A000h.
    EXPECT_EQ(mem.byte(environment - 16), 'M');
    EXPECT_EQ(mem.word(environment - 15), DosPrograms::program_segment);  // owner
    EXPECT_EQ(mem.word(environment - 13), DosPrograms::environment_paragraphs);
    EXPECT_EQ(mem.byte(prefix - 16), 'Z');
    EXPECT_EQ(mem.word(prefix - 13), 0x9000);
    EXPECT_EQ(text_at(mem, prefix - 8, 8), std::string("HINTS\0\0\0", 8));

    // The prefix.
    EXPECT_EQ(mem.word(prefix), 0x20CD);                                       // INT 20h
    EXPECT_EQ(mem.word(prefix + 0x02), DosPrograms::memory_top);
    EXPECT_EQ(mem.word(prefix + 0x2C), DosPrograms::environment_segment);
    EXPECT_EQ(text_at(mem, prefix + 0x18, 6), std::string("\x01\x01\x01\x00\x02\xFF", 6));  // handles
    EXPECT_EQ(text_at(mem, prefix + 0x50, 3), "\xCD\x21\xCB");
    EXPECT_EQ(text_at(mem, prefix + 0x5C, 16), std::string("\x01ONE     TXT\0\0\0\0", 16));
    EXPECT_EQ(text_at(mem, prefix + 0x6C, 16), std::string("\0TWO        \0\0\0\0", 16));
    EXPECT_EQ(text_at(mem, prefix + 0x80, 15), "\x0D" "A:ONE.TXT two\x0D");  // 13 characters, CR
}

TEST(DosMemory, ResizesTheProgramsBlockAndMarksTheRestFree) {
    VirtualPc pc;
    Machine& m = pc.machine();
    EXPECT_TRUE(m.programs.resize_memory(DosPrograms::program_segment, 0x4AF));
    EXPECT_EQ(pc.memory_paragraphs(), 0x4AF);
    EXPECT_EQ(m.model.byte(prefix - 16), 'M');
    std::uint32_t free_block = prefix + 0x4AF * 16;
    EXPECT_EQ(m.model.byte(free_block), 'Z');
    EXPECT_EQ(m.model.word(free_block + 1), 0);  // no owner
    EXPECT_EQ(m.model.word(free_block + 3), 0x9000 - 0x4AF - 1);
    EXPECT_TRUE(m.programs.resize_memory(DosPrograms::program_segment, 0x9000));  // grows back
    EXPECT_EQ(m.model.byte(prefix - 16), 'Z');
    EXPECT_EQ(m.programs.resize_memory(DosPrograms::program_segment, 0x9001).error, dos_error::insufficient_memory);
    EXPECT_EQ(m.programs.resize_memory(0x2000, 0x10).error, dos_error::invalid_block);
}

TEST(DosMemory, AnUntrustedProgramRunsOnlyTheModelsOwnComspec) {
    VirtualPc pc;
    Machine& m = pc.machine();
    m.run_untrusted_code();
    const std::uint8_t tail[] = {0, 0x0D};
    // The program rewrites COMSPEC in its environment: the model's own copy decides.
    std::string evil = "COMSPEC=C:\\EVIL.COM";
    for (std::size_t i = 0; i < evil.size(); ++i) m.model.set_byte(environment + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(evil[i]));
    EXPECT_EQ(m.programs.execute("C:\\EVIL.COM", tail).error, dos_error::path_not_found);
    EXPECT_TRUE(m.programs.execute("C:\\COMMAND.COM", tail));
    pc.set_environment(std::string("PATH=C:\\") + '\0');  // no COMSPEC: nothing runs
    EXPECT_EQ(m.programs.execute("C:\\COMMAND.COM", tail).error, dos_error::path_not_found);
    EXPECT_EQ(pc.runs().size(), 1u);

    // Entries that do not fit the block are left out whole.
    pc.set_environment("LONG=" + std::string(5000, 'x') + '\0');
    EXPECT_EQ(pc.environment_block().size(), 1u);
}

// The runs a program starts and the trace of its calls stop at the run's
// limits: a start past them fails as for want of memory, and the trace
// ends with a line that says where it was cut.
TEST(DosMemory, RunsAndTheTraceStopAtTheRunsLimits) {
    VirtualPc pc;
    Machine& m = pc.machine();
    m.run_untrusted_code();
    m.set_limits({.recorded_runs = 2, .trace_bytes = 80});
    m.trace.start();
    const std::uint8_t tail[] = {0, 0x0D};
    const std::string comspec = m.programs.comspec();
    EXPECT_TRUE(m.programs.execute(comspec, tail));
    EXPECT_TRUE(m.programs.execute(comspec, tail));
    EXPECT_EQ(m.programs.execute(comspec, tail).error, dos_error::insufficient_memory);
    m.programs.end_program(0);
    EXPECT_EQ(pc.runs().size(), 2u);
    EXPECT_EQ(m.trace.text(), "execute \"C:\\\\COMMAND.COM\" \"\" -> ok\n"
                              "execute \"C:\\\\COMMAND.COM\" \"\" -> ok\n"
                              "trace cut: the next line would pass its limit of 80 bytes\n");
    EXPECT_TRUE(m.trace.cut());
    EXPECT_EQ(m.calls.calls(), 4u);  // counted all the same
}

// A source of keys that types nothing by itself.
struct NoKeys : KeySource {
    void before_read(KeyboardService& k) override {
        if (k.empty()) throw MachineStopped{};
    }
    void before_poll(KeyboardService&, bool) override {}
};

TEST(BiosKeyboard, TheRingInTheDataAreaHoldsFifteenKeys) {
    PcModel model;
    ServiceTrace trace;
    StuckGuard guard;
    NoKeys source;
    ServiceCalls calls{trace};
    KeyboardService keyboard(model, calls, guard, source);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.type_key(KeyEvent(static_cast<std::uint16_t>(0x1E61 + i))));
    EXPECT_FALSE(keyboard.type_key(keys::esc));  // the sixteenth is lost, as on a PC
    EXPECT_EQ(keyboard.keys_waiting(), 15u);
    EXPECT_EQ(model.word(PcModel::bios(bios_data::keyboard_tail)), 0x3C);
    for (int round = 0; round < 40; ++round) {  // round and round the ring
        EXPECT_EQ(keyboard.key_waiting(), KeyEvent(static_cast<std::uint16_t>(0x1E61 + round)));
        EXPECT_EQ(keyboard.read_key(), KeyEvent(static_cast<std::uint16_t>(0x1E61 + round)));
        EXPECT_TRUE(keyboard.type_key(KeyEvent(static_cast<std::uint16_t>(0x1E61 + 15 + round))));
    }
    std::uint16_t head = model.word(PcModel::bios(bios_data::keyboard_head));
    EXPECT_GE(head, bios_data::keyboard_buffer);
    EXPECT_LT(head, bios_data::keyboard_buffer_end);
}

TEST(BiosClock, KeepsTheCountInTheDataArea) {
    VirtualPc pc;
    Machine& m = pc.machine();
    // A read lets 1/1024 tick pass; a read that follows a read with nothing
    // between them is a program waiting for the next tick, and gets it.
    m.clock.tick_count();
    EXPECT_EQ(pc.ticks(), 0u);
    for (int i = 0; i < 2999; ++i) m.clock.tick_count();
    EXPECT_EQ(m.model.dword(PcModel::bios(bios_data::tick_count)), 2999u);
    EXPECT_EQ(pc.ticks(), 2999u);
    // Anything else between two reads: the next one is a fraction again.
    m.video.set_cursor(0, 0);
    m.clock.tick_count();
    EXPECT_EQ(pc.ticks(), 2999u);
}

}  // namespace
}  // namespace folivex
