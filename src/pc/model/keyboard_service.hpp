// The BIOS keyboard service (INT 16h) over the keyboard buffer in the BIOS
// data area: a ring of 16 words that holds up to 15 keys, with its head and
// tail words. Where keys come from is the back end's: a key script on a
// virtual clock, or a terminal. The key source is asked at each call, so
// that it can type the keys whose time has come, wait for one when the
// buffer is empty, or switch the machine off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "viewer/core/platform.hpp"
#include "pc/model/pc_model.hpp"
#include "pc/model/service_calls.hpp"
#include "pc/model/stuck_guard.hpp"

namespace folivex {

class KeyboardService;

class KeySource {
public:
    virtual ~KeySource() = default;
    // A read (00h) is about to take a key: returns with one in the buffer,
    // or throws MachineStopped when none will ever come.
    virtual void before_read(KeyboardService&) = 0;
    // The read has taken its key.
    virtual void after_read(KeyboardService&) {}
    // A poll (01h) is about to look; may throw MachineStopped. `repeated`:
    // it follows a poll that found no key, with no other call between them,
    // as a program that waits for a key polls.
    virtual void before_poll(KeyboardService&, bool repeated) = 0;
    // The program has worked on for a while without a keyboard call: the
    // source may look at what the reader has done meanwhile, and may throw
    // MachineStopped.
    virtual void while_busy(KeyboardService&) {}
};

class KeyboardService {
public:
    static constexpr std::size_t capacity = 15;

    KeyboardService(PcModel&, ServiceCalls&, StuckGuard&, KeySource&);
    KeyboardService(const KeyboardService&) = delete;
    KeyboardService& operator=(const KeyboardService&) = delete;

    KeyEvent read_key();                   // 00h: waits and takes the key
    std::optional<KeyEvent> key_waiting(); // 01h: the key stays

    // The key source's side: a key typed into the buffer (false when the
    // buffer is full and the key is lost), and how many keys wait.
    bool type_key(KeyEvent);
    // The engine's side: the program works on without a keyboard call.
    void program_busy() { source_.while_busy(*this); }
    std::size_t keys_waiting() const;
    bool empty() const { return keys_waiting() == 0; }

private:
    std::uint16_t head() const;
    std::uint16_t tail() const;
    static std::uint16_t after(std::uint16_t offset);

    PcModel& pc_;
    ServiceCalls& calls_;
    ServiceTrace& trace_;
    StuckGuard& guard_;
    KeySource& source_;
    std::optional<std::uint64_t> calls_after_empty_poll_;
};

}  // namespace folivex
