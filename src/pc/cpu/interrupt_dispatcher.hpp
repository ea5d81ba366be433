// The 8086 engine's way into a machine: an interrupt's registers decoded
// into a call of the same typed service function the C++ viewer calls, and
// the result encoded back into registers as the BIOS and DOS give it (the
// carry flag and an error code in AX on failure, the zero flag for the
// keyboard's status). Names are read from guest memory where DS:DX (and
// ES:DI, or DS:SI for truename) point, '$'-ended texts likewise, the command
// tail through the load and execute parameter block at ES:BX; truename's
// full form goes to ES:DI.
//
// Served: INT 10h 02h 03h 06h 07h 09h 0Eh 0Fh on page 0; INT 16h 00h 01h;
// INT 1Ah 00h; INT 20h; INT 21h 09h 3Ch (attributes 0) 3Dh (access 02h)
// 3Eh 40h 41h 4400h 4Ah 4Bh00h 4Ch 56h 5Bh (attributes 0) 60h. Anything
// else is not served, and the dispatcher says what it was; it never guesses.
#pragma once

#include <cstdint>
#include <string>

#include "pc/cpu/registers.hpp"
#include "pc/model/machine.hpp"

namespace folivex {

struct Dispatch {
    enum class Outcome { served, ended, not_served };
    Outcome outcome = Outcome::served;
    std::string what;  // for not_served: "INT 21h function 41h"
    // The call's work beyond the cells it wrote: the bytes of guest memory
    // it read or wrote (names, texts, buffers), and the calls it made on
    // the host's files or programs.
    std::uint64_t bytes = 0;
    unsigned host_calls = 0;
};

class InterruptDispatcher {
public:
    explicit InterruptDispatcher(Machine& machine) : machine_(machine) {}

    // Serves INT `number` with the registers as the program left them. A
    // service may switch the machine off (MachineStopped) meanwhile.
    Dispatch dispatch(std::uint8_t number, Registers&);

private:
    Dispatch video(Registers&);
    Dispatch keyboard(Registers&);
    Dispatch clock(Registers&);
    Dispatch dos(Registers&);

    // A zero-ended name at segment:offset, of at most 255 bytes.
    std::string name_at(std::uint16_t segment, std::uint16_t offset);

    Machine& machine_;
    std::uint64_t bytes_ = 0;  // of the call being served
    unsigned host_calls_ = 0;
};

}  // namespace folivex
