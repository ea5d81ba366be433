/*
 * Keeps the size message on the terminal until the terminal is large enough, the reader gives up
 * or the session is stopped. One poll loop watches the keyboard input and a descriptor that
 * delivers signals as bytes. Input passes through the session, which takes out suspend characters,
 * and then through the key decoder, whose deadline sets the poll timeout.
 */
#include "pc/terminal/size_wait.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "pc/terminal/terminal_keys.hpp"
#include "base/write_all.hpp"
#include "viewer/core/screen_size.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t esc_character = 0x1B;

TerminalSize size_of(int fd, TerminalSize known) {
    winsize size{};
    // When the size cannot be read, the last known one stands.
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return known;
    return {size.ws_row, size.ws_col};
}

bool large_enough(TerminalSize size) {
    return size.rows >= screen_rows && size.columns >= screen_columns;
}

// A steady clock, so that setting the system time cannot stretch or shorten the wait for an escape
// sequence.
TerminalKeyDecoder::Milliseconds now_ms() {
    using namespace std::chrono;
    return static_cast<TerminalKeyDecoder::Milliseconds>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::string size_message(TerminalSize size) {
    return "folivex needs " + std::to_string(int{screen_columns}) + " x " + std::to_string(int{screen_rows}) +
           "; this terminal is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
           ": make it larger, or press Esc";
}

SizeWait wait_for_size(TerminalSession& session, TerminalConnection connection, const TerminalCapabilities& caps,
                       TerminalSize& size) {
    auto show = [&] { write_all(connection.output, caps.clear + size_message(size)); };
    show();
    TerminalKeyDecoder decoder;
    for (;;) {
        int timeout_ms = -1;
        // An unfinished escape sequence limits the wait: with a deadline of 1050 and the time at
        // 1020, poll waits 30 ms. Otherwise it blocks until something arrives.
        if (auto deadline = decoder.deadline()) {
            auto t = now_ms();
            timeout_ms = *deadline > t ? static_cast<int>(*deadline - t) : 0;
        }
        pollfd fds[2] = {{connection.input, POLLIN, 0}, {connection.signals, POLLIN, 0}};
        if (::poll(fds, 2, timeout_ms) < 0 && errno != EINTR) return SizeWait::stopped;
        std::vector<KeyEvent> keys;
        // A hangup or error also leads to the read, which then reports it and ends the wait; left
        // unread, it would make poll return at once every time.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::uint8_t bytes[256];
            ssize_t n = ::read(connection.input, bytes, sizeof bytes);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return SizeWait::stopped;
            bool suspended = false;
            std::size_t length = n > 0 ? session.take_out_suspend_characters(bytes, static_cast<std::size_t>(n), suspended) : 0;
            if (length > 0) keys = decoder.feed({bytes, length}, now_ms());
            if (suspended) {
                session.suspend();
                // The message is drawn again because other programs may have written on the
                // terminal during the suspension.
                show();
            }
        }
        // This runs every round, even without input, because a lone Esc comes out only after its
        // delay. The Esc that begins an arrow key's sequence therefore does not give up.
        auto settled = decoder.time_passed(now_ms());
        keys.insert(keys.end(), settled.begin(), settled.end());
        for (KeyEvent key : keys)
            if (key.character() == esc_character) {
                write_all(connection.output, "\r\n");
                return SizeWait::given_up;
            }
        bool resized = false;
        if (fds[1].revents & POLLIN) {
            char bytes[64];
            ssize_t n = ::read(connection.signals, bytes, sizeof bytes);
            for (ssize_t i = 0; i < n; ++i) {
                if (bytes[i] == stop_signal_byte) return SizeWait::stopped;
                if (bytes[i] == suspend_signal_byte) session.suspend();
                // A suspend byte counts as a resize too, since the size may have changed meanwhile
                // and the message needs drawing again.
                resized = true;
            }
        }
        if (!resized) continue;
        // The new size is stored even if it is still too small, and show prints it, as it holds
        // size by reference.
        size = size_of(connection.output, size);
        if (large_enough(size)) {
            write_all(connection.output, caps.clear);
            return SizeWait::large_enough;
        }
        show();
    }
}

}  // namespace folivex
