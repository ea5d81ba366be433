// One implementation of every service, two ways in: small nasm programs call
// the services through interrupts as the real-mode viewer will, and a C++
// twin of each makes the same calls through the platform, as the C++ viewer
// does. Both run on a virtual PC with the same key script, as untrusted code,
// and the machine is compared after every service call: the trace line, the
// screen and cursor, the BIOS data area, DOS's memory (environment, memory
// blocks, prefix), the files written, the printers, the programs run, the
// return code and the bell.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "viewer/output/run_command.hpp"
#include "pc/cpu/test_programs.hpp"
#include "run/headless_run.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::ScratchFolder;

// One snapshot, taken after a service call. A field counts only when take fills it and
// first_difference compares it, so a new one needs both.
struct Moment {
    std::string line;
    std::string screen;
    CursorPosition cursor;
    std::string bios_data;
    std::string dos_memory;
    std::map<std::string, std::string> files;
    std::string printers;
    std::vector<std::string> runs;
    std::optional<std::uint8_t> return_code;
    int bells = 0;
};

std::string bytes_at(const PcModel& model, std::uint32_t from, std::uint32_t to) {
    auto memory = model.memory();
    return {memory.begin() + from, memory.begin() + to};
}

// A virtual PC that notes the machine after every service call.
struct Watched {
    ScratchFolder folder;
    std::unique_ptr<VirtualPc> pc;
    std::vector<Moment> moments;

    // The script must parse, since its value is taken unchecked. The callback holds this, so a
    // Watched must stay where it is while its PC makes calls.
    explicit Watched(const std::string& keys) {
        pc = std::make_unique<VirtualPc>(*parse_key_script(keys).value);
        pc->set_folder(folder.name());
        Machine& m = pc->machine();
        m.trace.start();
        // through_interrupts moves pc out before the run, which leaves the member null. The PC
        // itself keeps its address, so the callback uses a plain pointer.
        VirtualPc* watched = pc.get();
        m.trace.after_call = [this, watched](const std::string& line) { moments.push_back(take(*watched, line)); };
    }

    Moment take(const VirtualPc& p, const std::string& line) const {
        const Machine& m = p.machine();
        Moment now;
        now.line = line;
        auto screen = m.model.screen();
        now.screen.assign(screen.begin(), screen.end());
        now.cursor = m.model.cursor();
        now.bios_data = bytes_at(m.model, 0x400, 0x500);
        // The environment's block header to the end of the prefix.
        std::uint32_t from = PcModel::linear(DosPrograms::environment_segment - 1, 0);
        std::uint32_t to = PcModel::linear(DosPrograms::program_segment, 0x100);
        now.dos_memory = bytes_at(m.model, from, to);
        // A block smaller than the largest has a free block behind it, with its 16-byte header in
        // the next paragraph: at program_segment + 0x100 after a resize to 0x100 paragraphs. At
        // full size there is no such header to copy.
        std::uint16_t block = m.programs.memory_paragraphs();
        if (block < m.programs.largest_block()) {
            std::uint32_t free_block = PcModel::linear(static_cast<std::uint16_t>(DosPrograms::program_segment + block), 0);
            now.dos_memory += bytes_at(m.model, free_block, free_block + 16);
        }
        now.files = folder.files();
        // The bar after each printer keeps the two apart: "hello||" is hello on printer 1 and
        // nothing on printer 2.
        for (int printer : {1, 2}) {
            const auto& out = p.printer_output(printer);
            now.printers += std::string(out.begin(), out.end()) + '|';
        }
        for (const auto& r : p.runs()) now.runs.push_back(r.path + ' ' + r.tail);
        now.return_code = p.return_code();
        now.bells = p.bells();
        return now;
    }
};

// Only the PC is handed to the run; the moments gather in w. A run that stops early fails an
// expectation but still returns its moments for the comparison.
std::vector<Moment> through_interrupts(const char* program, const std::string& keys) {
    Watched w(keys);
    auto ran = run_headless(ExecutableImage{test_program_bytes(program)}, std::move(w.pc));
    EXPECT_TRUE(ran) << ran.error;
    if (ran) {
        EXPECT_EQ(ran.value->end, HeadlessRun::End::ended) << program << ": " << ran.value->stop;
    }
    return std::move(w.moments);
}

std::vector<Moment> through_platform(const std::function<void(Platform&)>& twin, const std::string& keys) {
    Watched w(keys);
    // Set before the twin starts, so that its first call already runs as untrusted code.
    w.pc->machine().run_untrusted_code();
    twin(*w.pc);
    return std::move(w.moments);
}

// The first moment at which the two runs part, or nothing.
std::string first_difference(const std::vector<Moment>& cpu, const std::vector<Moment>& cpp) {
    // Counts to the longer run: with 5 and 6 moments, index 5 reports the extra call. Two empty
    // runs compare as equal.
    for (std::size_t i = 0; i < std::max(cpu.size(), cpp.size()); ++i) {
        if (i >= cpu.size() || i >= cpp.size())
            return "call " + std::to_string(i) + ": one run made more calls (" +
                   (i < cpu.size() ? cpu[i].line : cpp[i].line) + ")";
        const Moment &a = cpu[i], &b = cpp[i];
        std::string what = a.line != b.line                 ? "the call"
                           : a.screen != b.screen           ? "the screen"
                           : !(a.cursor == b.cursor)        ? "the cursor"
                           : a.bios_data != b.bios_data     ? "the BIOS data area"
                           : a.dos_memory != b.dos_memory   ? "DOS's memory"
                           : a.files != b.files             ? "the files"
                           : a.printers != b.printers       ? "the printers"
                           : a.runs != b.runs               ? "the programs run"
                           : a.return_code != b.return_code ? "the return code"
                           : a.bells != b.bells             ? "the bell"
                                                            : "";
        if (!what.empty()) return "call " + std::to_string(i) + " (" + a.line + " / " + b.line + "): " + what;
    }
    return "";
}

std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Must make the calls of video_services in the same order. The 17 counted calls include five
// teletypes from the loop, but not the port reads, the interrupt switches or the direct store.
void video_twin(Platform& pc) {
    const Window text_area{1, 0, 23, 79};
    pc.video_mode();
    pc.set_cursor(1, 5);
    pc.write_char_attribute('A', 0x4E, 3);
    pc.read_cursor();
    for (std::uint8_t c : {std::uint8_t{'x'}, std::uint8_t{0x0D}, std::uint8_t{0x0A}, std::uint8_t{0x08}, std::uint8_t{0x07}})
        pc.teletype(c);
    pc.scroll_window_up(1, 0x1F, text_area);
    pc.scroll_window_down(1, 0x1F, text_area);
    pc.scroll_window_down(0, 0x17, Window{24, 0, 24, 79});
    pc.set_cursor(24, 79);
    // Writing in the last cell moves the screen up and puts the cursor at the start of row 24. The
    // next call then asks for 100 copies where 80 cells are left.
    pc.teletype('Z');
    pc.write_char_attribute(0xFF, 0x70, 100);
    // Waits until a retrace is over, then for the next to begin, so that the store falls at the
    // start of one. Interrupts are off from the second wait on, so that no handler delays the
    // store.
    while (pc.read_port(0x3DA) & 1) {
    }
    pc.disable_interrupts();
    while (!(pc.read_port(0x3DA) & 1)) {
    }
    // Offset 3998 is (24 * 80 + 79) * 2, the last cell; the low byte is 'A', the high byte its
    // attribute.
    pc.store_video_word(0xB800, 3998, 0x4E41);
    pc.enable_interrupts();
    pc.read_cursor();
    pc.end_program(0);
}

// Leans on the test's key script: the first poll comes before "a" is due, the read waits for it,
// the loop takes "b" and ends at the one-tick gap before Esc.
void keyboard_twin(Platform& pc) {
    pc.key_waiting();
    pc.read_key();
    while (pc.key_waiting()) pc.read_key();
    std::uint32_t first = pc.tick_count();
    // Waits for the tick to change. Testing for inequality keeps the low 16 bits sufficient even
    // when they wrap to 0.
    while ((pc.tick_count() & 0xFFFF) == (first & 0xFFFF)) {
    }
    pc.read_key();
    pc.end_program(0);
}

void files_twin(Platform& pc) {
    pc.true_name("OUT.TXT");
    pc.open_file("OUT.TXT");
    auto h = pc.create_new_file("OUT.$$$");
    pc.write_file(*h, bytes("hello"));
    pc.close_file(*h);
    // The name exists by now, so this create has to fail; h still holds the closed handle and is
    // set again before its next use.
    pc.create_new_file("OUT.$$$");
    pc.delete_file("OUT.TXT");
    pc.rename_file("OUT.$$$", "OUT.TXT");
    h = pc.open_file("OUT.TXT");
    pc.device_info(*h);
    // A write of no bytes cuts the file at the current position, here 0, so "hello" is gone and
    // OUT.TXT ends up empty.
    pc.write_file(*h, {});
    pc.device_info(*h);
    pc.close_file(*h);
    h = pc.create_file("LPT1");
    pc.device_info(*h);
    pc.write_file(*h, bytes("hello"));
    pc.close_file(*h);
    // From here to the end come requests at the edges: a rename to the same name, a path out of
    // the folder and a handle not opened here. The comparison judges their results.
    pc.rename_file("OUT.TXT", "OUT.TXT");
    pc.create_file("..\\X");
    pc.close_file(19);
    pc.end_program(0);
}

void programs_twin(Platform& pc) {
    pc.print_string(bytes("a\tb\r\n$"));
    // Shrinks the block to 4096 bytes, which leaves a free block for take to copy. The next call
    // asks for nearly 1 MB, more than DOS can give.
    pc.resize_memory(0x100);
    pc.resize_memory(0xFFFF);
    // The count 6 covers "/C DIR" and leaves out the closing CR.
    const std::uint8_t tail[] = {6, '/', 'C', ' ', 'D', 'I', 'R', 0x0D};
    pc.execute(find_comspec(pc.environment_block()).value_or(""), tail);
    pc.execute("C:\\OTHER.COM", tail);
    pc.end_program(7);
}

TEST(ServicesBothWaysIn, LeaveTheMachineAlikeAfterEveryCall) {
    struct Case {
        const char* program;
        std::function<void(Platform&)> twin;
        std::size_t calls;  // service calls the program makes
    } cases[] = {
        {"video_services", video_twin, 17},
        {"keyboard_and_clock", keyboard_twin, 9},
        {"file_services", files_twin, 21},
        {"program_services", programs_twin, 6},
    };
    const std::string keys = "wait:2 \"a\" \"b\" wait:1 Esc";
    for (const auto& c : cases) {
        auto cpu = through_interrupts(c.program, keys);
        auto cpp = through_platform(c.twin, keys);
        // Checked apart from the comparison, since two runs that both stopped early at the same
        // call would compare as equal.
        EXPECT_EQ(cpu.size(), c.calls) << c.program;
        EXPECT_EQ(first_difference(cpu, cpp), "") << c.program;
    }
}

// What the programs leave, so that the comparison above compares something.
TEST(ServicesBothWaysIn, TheProgramsDoWhatTheySay) {
    const std::string keys = "wait:2 \"a\" \"b\" wait:1 Esc";
    auto video = through_interrupts("video_services", keys);
    ASSERT_FALSE(video.empty());
    const Moment& last = video.back();
    EXPECT_EQ(last.screen.substr(3998, 2), "A\x4E");  // the direct store
    EXPECT_EQ(last.bells, 1);
    EXPECT_EQ(last.line, "end_program 0");

    auto files = through_interrupts("file_services", keys);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back().files, (std::map<std::string, std::string>{{"OUT.TXT", ""}}));
    EXPECT_EQ(files.back().printers, "hello||");

    auto programs = through_interrupts("program_services", keys);
    ASSERT_FALSE(programs.empty());
    // The twin's second execute, of OTHER.COM, leaves no entry here.
    EXPECT_EQ(programs.back().runs, (std::vector<std::string>{"C:\\COMMAND.COM /C DIR"}));
    EXPECT_EQ(programs.back().return_code, 7);
}

}  // namespace
}  // namespace folivex
