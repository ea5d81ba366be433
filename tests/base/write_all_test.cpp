/*
 * Runs write_all on real descriptors, a non-blocking pipe and a device that is always full, and
 * checks the count it returns.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/write_all.hpp"

namespace folivex {
namespace {

TEST(WriteAll, WaitsForAPipeThatDoesNotBlockUntilItTakesEverything) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    // Far more than the pipe holds, so that the writer meets a full pipe.
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> read_back;
    // The reader makes its own end blocking again, so its loop ends at end of file and not when
    // the pipe is briefly empty.
    std::thread reader([&] {
        ::fcntl(ends[0], F_SETFL, 0);
        std::uint8_t chunk[4096];
        ssize_t n;
        while ((n = ::read(ends[0], chunk, sizeof chunk)) > 0) read_back.insert(read_back.end(), chunk, chunk + n);
    });
    EXPECT_EQ(write_all(ends[1], bytes), bytes.size());
    ::close(ends[1]);
    // The join ends only because the write end is closed first; after it read_back can be read
    // without a lock.
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(read_back == bytes);
}

TEST(WriteAll, GivesWhatWentOutAndWhyWhenAWriteFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_EQ(write_all(fd, std::string_view("text")), 0u);
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

}  // namespace
}  // namespace folivex
