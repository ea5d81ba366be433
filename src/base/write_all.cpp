/*
 * Repeats write from where the last one stopped until the buffer is empty or an error ends it.
 */
#include "base/write_all.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace folivex {

std::size_t write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Waits without a time limit for room, instead of spinning on a full descriptor.
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, -1);
        } else {
            if (n == 0) errno = 0;
            break;
        }
    }
    return done;
}

}  // namespace folivex
