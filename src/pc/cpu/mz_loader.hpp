// Loading an MZ executable as DOS loads it: the image (the file after its
// header, as long as the header's page counts say) goes in behind the
// program segment prefix, at the prefix's segment plus 10h, its relocations
// get that segment added, and the registers start as MS-DOS leaves them for
// the header: CS:IP and SS:SP from the header relative to the load segment,
// DS and ES at the prefix, AX giving both file control blocks' drives as
// valid, BX 0, CX 00FFh, DX the prefix, SI the starting IP, DI the starting
// SP, BP 091Ch, interrupts enabled.
#pragma once

#include <cstdint>
#include <span>

#include "base/checked.hpp"
#include "pc/cpu/registers.hpp"
#include "pc/model/machine.hpp"

namespace folivex {

// The machine's DOS state (prefix, environment, memory block) is already
// laid out; this puts the program in its block. Refuses, with one line, a
// file that is no MZ executable or does not fit the block.
Checked<Registers> load_executable(Machine&, std::span<const std::uint8_t> file);

}  // namespace folivex
