// Writing a whole buffer to a file descriptor, as every writer of folivex
// on the host does it: the document files, DOS's files, the printers'
// pipes and the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace folivex {

// Writes all of `bytes`: again when a signal breaks a write off, and on a
// descriptor that does not block, again once it can take more. Gives how
// many bytes went out; when that is fewer, errno says why (0 when a write
// took nothing). It calls only write and poll, so a signal handler may use
// it.
std::size_t write_all(int fd, std::span<const std::uint8_t> bytes);

inline std::size_t write_all(int fd, std::string_view text) {
    return write_all(fd, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace folivex
