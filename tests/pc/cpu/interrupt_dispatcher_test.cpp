// The register interface of every function the dispatcher serves: which
// registers it reads, which it sets, the carry flag and error code on
// failure, and the one line for what it does not serve.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pc/cpu/interrupt_dispatcher.hpp"
#include "pc/headless/virtual_pc.hpp"
#include "pc/model/pc_keys.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::ScratchFolder;

constexpr std::uint16_t psp = DosPrograms::program_segment;
constexpr std::uint16_t cf = Registers::carry_flag;
constexpr std::uint16_t zf = Registers::zero_flag;

class Dispatcher : public ::testing::Test {
protected:
    ScratchFolder folder;
    VirtualPc pc{*parse_key_script("\"k\" wait:100").value};  // polls go on after the key
    Machine& machine = pc.machine();
    InterruptDispatcher dispatcher{machine};

    void SetUp() override {
        machine.run_untrusted_code();
        pc.set_folder(folder.name());
    }

    // Registers as a program in its own segment starts them.
    static Registers program_registers() {
        Registers r;
        r.cs = r.ds = r.es = r.ss = psp;
        r.sp = 0xFFFE;
        return r;
    }
    Registers call(std::uint8_t number, Registers r, Dispatch::Outcome expected = Dispatch::Outcome::served) {
        Dispatch d = dispatcher.dispatch(number, r);
        EXPECT_EQ(d.outcome, expected) << d.what;
        return r;
    }
    std::string refused(std::uint8_t number, Registers r) {
        Dispatch d = dispatcher.dispatch(number, r);
        EXPECT_EQ(d.outcome, Dispatch::Outcome::not_served);
        return d.what;
    }
    // A zero-ended text in the program's segment; gives its offset.
    std::uint16_t put(std::uint16_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            machine.model.set_byte(PcModel::linear(psp, static_cast<std::uint16_t>(offset + i)),
                                   static_cast<std::uint8_t>(text[i]));
        machine.model.set_byte(PcModel::linear(psp, static_cast<std::uint16_t>(offset + text.size())), 0);
        return offset;
    }
    Registers with_name(std::uint16_t ax, const std::string& name) {
        Registers r = program_registers();
        r.ax = ax;
        r.dx = put(0x200, name);
        return r;
    }
};

TEST_F(Dispatcher, VideoFunctions) {
    Registers r = program_registers();
    r.ax = 0x0F00;
    r.bx = 0x1234;
    r = call(0x10, r);
    EXPECT_EQ(r.ax, 0x5003);  // 80 columns, mode 3
    EXPECT_EQ(r.bx, 0x0034);  // page 0 in BH, BL kept

    r = program_registers();
    r.ax = 0x0200;
    r.dx = 0x0C22;
    call(0x10, r);
    r.ax = 0x0300;
    r.cx = 0;
    r.dx = 0;
    r = call(0x10, r);
    EXPECT_EQ(r.dx, 0x0C22);  // row 12, column 34
    EXPECT_EQ(r.cx, 0x0607);  // the colour adapter's cursor lines

    r.ax = 0x0958;  // 'X' in 2Fh, four times from the cursor
    r.bx = 0x002F;
    r.cx = 4;
    call(0x10, r);
    EXPECT_EQ(machine.model.character_at(12, 37), 'X');
    EXPECT_EQ(machine.model.attribute_at(12, 37), 0x2F);
    EXPECT_EQ(machine.model.character_at(12, 38), ' ');

    r.ax = 0x0E59;  // teletype 'Y' at the cursor
    call(0x10, r);
    EXPECT_EQ(machine.model.character_at(12, 34), 'Y');
    EXPECT_EQ(machine.model.cursor(), (CursorPosition{12, 35}));

    r.ax = 0x0601;  // rows 11 to 12 up one line, filled with 4Eh
    r.bx = 0x4E00;
    r.cx = 0x0B00;
    r.dx = 0x0C4F;
    call(0x10, r);
    EXPECT_EQ(machine.model.character_at(11, 34), 'Y');
    EXPECT_EQ(machine.model.attribute_at(12, 0), 0x4E);
}

TEST_F(Dispatcher, VideoFunctionsNotServed) {
    Registers r = program_registers();
    r.ax = 0x0200;
    r.bx = 0x0100;
    EXPECT_EQ(refused(0x10, r), "INT 10h function 02h on page 1");
    r.ax = 0x0E41;
    EXPECT_EQ(refused(0x10, r), "INT 10h function 0Eh on page 1");
    r.ax = 0x0003;  // set the video mode
    EXPECT_EQ(refused(0x10, r), "INT 10h function 00h");
}

TEST_F(Dispatcher, KeyboardAndClock) {
    Registers r = program_registers();
    r.ax = 0x0100;
    r = call(0x16, r);  // the script's key is typed at the first call
    EXPECT_FALSE(r.flag(zf));
    EXPECT_EQ(r.ax, keys::typed('k')->word);
    r.ax = 0x0000;
    r = call(0x16, r);
    EXPECT_EQ(r.ax, keys::typed('k')->word);
    r.ax = 0x0100;
    r.set_flag(zf, false);
    r = call(0x16, r);
    EXPECT_TRUE(r.flag(zf));
    EXPECT_EQ(r.ax, 0x0100);  // AX stays when no key waits
    r.ax = 0x1000;
    EXPECT_EQ(refused(0x16, r), "INT 16h function 10h");

    // The count as CX:DX; AL says once that midnight has passed.
    machine.model.set_dword(PcModel::bios(bios_data::tick_count), 0x12345);
    r.ax = 0x0000;
    r = call(0x1A, r);
    EXPECT_EQ(std::uint32_t{r.cx} << 16 | r.dx, pc.ticks());
    EXPECT_EQ(r.al(), 1);  // the count went back from 12345h
    r.ax = 0x0000;
    r = call(0x1A, r);
    EXPECT_EQ(r.al(), 0);
    r.ax = 0x0100;
    EXPECT_EQ(refused(0x1A, r), "INT 1Ah function 01h");
}

TEST_F(Dispatcher, FileFunctionsAndTheirErrors) {
    Registers r = call(0x21, with_name(0x3C00, "NEW.TXT"));
    EXPECT_FALSE(r.flag(cf));
    EXPECT_EQ(r.ax, 5);  // the first handle after DOS's own five

    r.bx = 5;  // four bytes from offset 300h
    r.cx = 4;
    r.dx = put(0x300, "data");
    r.ax = 0x4000;
    r = call(0x21, r);
    EXPECT_FALSE(r.flag(cf));
    EXPECT_EQ(r.ax, 4);
    r.ax = 0x4400;
    r = call(0x21, r);
    EXPECT_EQ(r.dx, 0x0002);  // a file on C:, written
    r.ax = 0x3E00;
    r = call(0x21, r);
    EXPECT_FALSE(r.flag(cf));
    EXPECT_EQ(folder.read("NEW.TXT"), "data");

    folder.write_text("LOCKED.TXT", "x");
    ::chmod((folder / "LOCKED.TXT").c_str(), 0444);
    struct Case {
        std::uint16_t ax;
        std::string name;
        std::uint16_t error;
    } failures[] = {
        {0x3C00, "..\\X", 3},      {0x3C00, "LOCKED.TXT", 5}, {0x3D02, "MISSING.TXT", 2},
        {0x3D02, "LOCKED.TXT", 5}, {0x4100, "MISSING.TXT", 2}, {0x4100, "LOCKED.TXT", 5},
        {0x3D02, "A/B", 3},        {0x5B00, "LOCKED.TXT", 0x50},
    };
    for (const auto& c : failures) {
        r = call(0x21, with_name(c.ax, c.name));
        EXPECT_TRUE(r.flag(cf)) << c.name;
        EXPECT_EQ(r.ax, c.error) << std::hex << c.ax << ' ' << c.name;
    }
    for (std::uint16_t ax : {std::uint16_t{0x3E00}, std::uint16_t{0x4000}, std::uint16_t{0x4400}}) {
        r = program_registers();
        r.ax = ax;
        r.bx = 12;  // not open
        r = call(0x21, r);
        EXPECT_TRUE(r.flag(cf));
        EXPECT_EQ(r.ax, 6) << std::hex << ax;
    }

    // Rename: DS:DX to ES:DI, never over a name that exists.
    r = with_name(0x5600, "NEW.TXT");
    r.di = put(0x280, "LOCKED.TXT");
    r = call(0x21, r);
    EXPECT_TRUE(r.flag(cf));
    EXPECT_EQ(r.ax, 5);
    r = with_name(0x5600, "NEW.TXT");
    r.di = put(0x280, "OLD.TXT");
    r = call(0x21, r);
    EXPECT_FALSE(r.flag(cf));
    EXPECT_TRUE(folder.has("OLD.TXT"));
    EXPECT_FALSE(folder.has("NEW.TXT"));

    // Create new: a handle for a name that is not there.
    r = call(0x21, with_name(0x5B00, "NEW.$$$"));
    EXPECT_FALSE(r.flag(cf));
    EXPECT_TRUE(folder.has("NEW.$$$"));

    // Truename: DS:SI to the 128 bytes at ES:DI.
    r = program_registers();
    r.ax = 0x6000;
    r.si = put(0x200, "sub/../old.txt");
    r.di = 0x400;
    put(0x400, std::string(20, 'x'));
    r = call(0x21, r);
    EXPECT_FALSE(r.flag(cf));
    std::string full;
    for (std::uint16_t i = 0; i < 20; ++i) full += static_cast<char>(machine.model.byte(PcModel::linear(psp, 0x400 + i)));
    EXPECT_EQ(full, std::string("C:\\OLD.TXT\0xxxxxxxxx", 20));
    r.si = put(0x200, "D:X");
    r = call(0x21, r);
    EXPECT_TRUE(r.flag(cf));
    EXPECT_EQ(r.ax, 3);

    Registers read_only = with_name(0x3C00, "X");
    read_only.cx = 1;
    EXPECT_EQ(refused(0x21, read_only), "INT 21h function 3Ch with attributes 0001h");
    read_only.ax = 0x5B00;
    EXPECT_EQ(refused(0x21, read_only), "INT 21h function 5Bh with attributes 0001h");
    EXPECT_EQ(refused(0x21, with_name(0x3D00, "OLD.TXT")), "INT 21h function 3Dh access 00h");
    EXPECT_EQ(refused(0x21, with_name(0x4401, "")), "INT 21h function 44h subfunction 01h");
}

TEST_F(Dispatcher, ConsoleMemoryProgramsAndEnd) {
    Registers r = program_registers();
    r.ax = 0x0900;
    r.dx = put(0x300, "hi$ignored");
    r = call(0x21, r);
    EXPECT_EQ(r.al(), '$');
    EXPECT_EQ(machine.model.character_at(0, 1), 'i');
    EXPECT_EQ(machine.model.character_at(0, 2), ' ');
    r.ds = psp;
    r.dx = put(0xFFF0, "no dollar");  // runs to the end of the segment
    r.ax = 0x0900;
    EXPECT_EQ(refused(0x21, r), "INT 21h function 09h without a '$'");

    // Resize: ES the block, BX the paragraphs; too much gives the most in BX.
    r = program_registers();
    r.ax = 0x4A00;
    r.bx = 0xF000;
    r = call(0x21, r);
    EXPECT_TRUE(r.flag(cf));
    EXPECT_EQ(r.ax, 8);
    EXPECT_EQ(r.bx, 0x9000);
    r.ax = 0x4A00;
    r.bx = 0x04AF;
    r = call(0x21, r);
    EXPECT_FALSE(r.flag(cf));
    EXPECT_EQ(machine.programs.memory_paragraphs(), 0x04AF);
    r.es = 0x2000;
    r.ax = 0x4A00;
    r = call(0x21, r);
    EXPECT_TRUE(r.flag(cf));
    EXPECT_EQ(r.ax, 9);

    // Load and execute: DS:DX the path, ES:BX the parameter block.
    std::uint16_t tail = 0x400;
    const std::uint8_t tail_bytes[] = {6, '/', 'C', ' ', 'V', 'E', 'R', 0x0D};
    for (std::uint16_t i = 0; i < sizeof tail_bytes; ++i)
        machine.model.set_byte(PcModel::linear(psp, static_cast<std::uint16_t>(tail + i)), tail_bytes[i]);
    std::uint32_t block = PcModel::linear(psp, 0x420);
    machine.model.set_word(block + 2, tail);
    machine.model.set_word(block + 4, psp);
    for (auto [path, error] : {std::pair<std::string, std::uint16_t>{"C:\\COMMAND.COM", 0}, {"C:\\MINE.COM", 3}}) {
        r = with_name(0x4B00, path);
        r.bx = 0x420;
        r = call(0x21, r);
        EXPECT_EQ(r.flag(cf), error != 0) << path;
        if (error) {
            EXPECT_EQ(r.ax, error);
        }
    }
    ASSERT_EQ(pc.runs().size(), 1u);
    EXPECT_EQ(pc.runs()[0].tail, "/C VER");
    EXPECT_EQ(refused(0x21, with_name(0x4B03, "C:\\COMMAND.COM")), "INT 21h function 4Bh subfunction 03h");

    r = program_registers();
    r.ax = 0x4C2A;
    call(0x21, r, Dispatch::Outcome::ended);
    EXPECT_EQ(pc.return_code(), 0x2A);
    call(0x20, program_registers(), Dispatch::Outcome::ended);
    EXPECT_EQ(pc.return_code(), 0);
}

TEST_F(Dispatcher, SaysWhatItDoesNotServe) {
    Registers r = program_registers();
    r.ax = 0x3000;
    EXPECT_EQ(refused(0x21, r), "INT 21h function 30h");
    EXPECT_EQ(refused(0x33, r), "INT 33h");
    EXPECT_EQ(refused(0x13, r), "INT 13h");
}

}  // namespace
}  // namespace folivex
