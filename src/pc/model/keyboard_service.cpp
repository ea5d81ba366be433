/*
 * Passes keys through the ring buffer of the BIOS data area, whose head and tail are kept in the
 * machine's memory and not in members, so changes made there take effect here. type_key adds at
 * the tail, read_key takes from the head and key_waiting looks without taking. Reads and polls
 * tell the guard first, then call the source before they look at the ring.
 */
#include "pc/model/keyboard_service.hpp"

#include <string>

namespace folivex {

namespace {

std::string key_text(KeyEvent key) { return ServiceTrace::hex(key.word, 4); }

}  // namespace

KeyboardService::KeyboardService(PcModel& pc, ServiceCalls& calls, StuckGuard& guard,
                                 KeySource& source)
    : pc_(pc), calls_(calls), trace_(calls.trace), guard_(guard), source_(source) {}

std::uint16_t KeyboardService::head() const { return pc_.word(PcModel::bios(bios_data::keyboard_head)); }
std::uint16_t KeyboardService::tail() const { return pc_.word(PcModel::bios(bios_data::keyboard_tail)); }

// The word after a slot of the ring, wrapping at its end.
std::uint16_t KeyboardService::after(std::uint16_t offset) {
    offset = static_cast<std::uint16_t>(offset + 2);
    return offset >= bios_data::keyboard_buffer_end ? bios_data::keyboard_buffer : offset;
}

std::size_t KeyboardService::keys_waiting() const {
    // A wrapped tail gives a negative span: in a ring of 32 bytes, with the head 28 and the tail 2
    // bytes in, -26 + 32 = 6, three keys.
    int span = tail() - head();
    if (span < 0) span += bios_data::keyboard_buffer_end - bios_data::keyboard_buffer;
    return static_cast<std::size_t>(span / 2);
}

bool KeyboardService::type_key(KeyEvent key) {
    std::uint16_t next = after(tail());
    // One slot stays free, since head equal to tail has to mean an empty ring.
    if (next == head()) return false;
    pc_.set_word(PcModel::bios(tail()), key.word);
    pc_.set_word(PcModel::bios(bios_data::keyboard_tail), next);
    return true;
}

KeyEvent KeyboardService::read_key() {
    guard_.keyboard_called();
    source_.before_read(*this);
    if (empty()) throw MachineStopped{};  // a source that broke its word
    KeyEvent key(pc_.word(PcModel::bios(head())));
    pc_.set_word(PcModel::bios(bios_data::keyboard_head), after(head()));
    source_.after_read(*this);
    if (calls_.served()) trace_.record("read_key -> " + key_text(key));
    return key;
}

std::optional<KeyEvent> KeyboardService::key_waiting() {
    guard_.keyboard_called();
    source_.before_poll(*this, calls_after_empty_poll_ == calls_.calls());
    std::optional<KeyEvent> key;
    if (!empty()) key = KeyEvent(pc_.word(PcModel::bios(head())));
    if (calls_.served(!key)) trace_.record("key_waiting -> " + (key ? key_text(*key) : std::string("none")));
    // Compared at the next poll, so the source learns whether the call count has stood still since
    // an empty poll; a key found clears it.
    calls_after_empty_poll_ = key ? std::nullopt : std::optional(calls_.calls());
    return key;
}

}  // namespace folivex
