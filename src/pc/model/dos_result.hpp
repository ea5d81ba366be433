// What a DOS function gives back: a value, or the error code DOS puts in AX
// with the carry flag set. The code is the machine's answer to the program,
// not a reason for the reader, which is why it is not a Checked.
#pragma once

#include <cstdint>
#include <optional>

#include "base/checked.hpp"

namespace folivex {

namespace dos_error {
inline constexpr std::uint16_t file_not_found = 0x02;
inline constexpr std::uint16_t path_not_found = 0x03;
inline constexpr std::uint16_t too_many_open_files = 0x04;
inline constexpr std::uint16_t access_denied = 0x05;
inline constexpr std::uint16_t invalid_handle = 0x06;
inline constexpr std::uint16_t insufficient_memory = 0x08;
inline constexpr std::uint16_t invalid_block = 0x09;
inline constexpr std::uint16_t printer_out_of_paper = 0x1C;
inline constexpr std::uint16_t general_failure = 0x1F;
inline constexpr std::uint16_t file_exists = 0x50;
}  // namespace dos_error

template <typename T>
struct DosResult {
    std::optional<T> value;
    std::uint16_t error = 0;

    DosResult(T v) : value(std::move(v)) {}
    static DosResult failure(std::uint16_t code) {
        DosResult r;
        r.error = code;
        return r;
    }
    explicit operator bool() const { return value.has_value(); }

private:
    DosResult() = default;
};

}  // namespace folivex
