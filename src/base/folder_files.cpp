#include "base/folder_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/write_all.hpp"

namespace folivex {

namespace {

// Why an entry is not a file of the folder's own (an errno), or 0.
int refusal(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (st.st_nlink > 1) return EMLINK;
    return 0;
}

std::string reason(int error) {
    switch (error) {
    case ELOOP: return "it is a symbolic link";
    case EMLINK: return "it has a second name elsewhere (a hard link)";
    case EISDIR: return "it is a folder";
    case EINVAL: return "it is not a regular file";
    default: return std::strerror(error);
    }
}

}  // namespace

int open_folder(const std::string& path) {
    return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int open_own_file(int folder, const std::string& name, bool create) {
    struct stat found {};
    bool exists = ::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && (errno != ENOENT || !create)) return -1;
    if (int why = exists ? refusal(found) : 0) {
        errno = why;
        return -1;
    }
    // O_NONBLOCK: a FIFO put in the entry's place meanwhile does not stop
    // the open; it is refused below like any other file that is not regular.
    int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | (exists ? 0 : O_CREAT | O_EXCL);
    int fd = ::openat(folder, name.c_str(), flags, 0666);
    if (fd < 0) return -1;
    // What was opened is what was looked at, and still a file of its own.
    struct stat st {};
    int why = ::fstat(fd, &st) != 0 ? errno : refusal(st);
    if (!why && exists && (st.st_dev != found.st_dev || st.st_ino != found.st_ino)) why = EAGAIN;
    if (why) {
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

Checked<Done> write_own_file(int folder, const std::string& name, std::span<const std::uint8_t> bytes) {
    int fd = open_own_file(folder, name, true);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::ftruncate(fd, 0) != 0 || write_all(fd, bytes) != bytes.size()) error = errno ? errno : EIO;
        if (::close(fd) != 0 && !error) error = errno;
    }
    if (!error) return done();
    return Failure{"cannot write " + name + ": " + reason(error)};
}

}  // namespace folivex
