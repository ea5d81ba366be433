/*
 * Writes a file under a temporary name and renames it over the target at the end. begin creates
 * the temporary, write fills it and commit flushes, closes and renames it; an object destroyed
 * before commit removes it. An fd_ of 0 or more means the object still owns the temporary, and
 * error_ keeps the first failure, which stops later writes and makes commit fail.
 * write_file_atomically goes through the whole sequence for bytes already in memory.
 */
#include "document/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "posix/write_all.hpp"

namespace folivex {

std::optional<ReplacingFile> ReplacingFile::begin(const std::string& path, std::string& why,
                                                  bool keep_contents) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path();
    // A bare name has no parent path. The temporary must lie in the target's own folder, since
    // rename does not work across file systems.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    if (path.empty()) {
        why = "the name is empty";
        return std::nullopt;
    }
    if (!fs::is_directory(folder, ec)) {
        why = "the folder " + folder.string() + " does not exist";
        return std::nullopt;
    }
    // Asked now because the rename would fail on a folder only after everything had been written.
    if (fs::is_directory(target, ec)) {
        why = "it is a folder";
        return std::nullopt;
    }
    int source = -1;
    // The source is opened before the temporary exists, so a failure here leaves nothing to
    // remove.
    if (keep_contents && (source = ::open(path.c_str(), O_RDONLY)) < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }

    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen letters over the six Xs, so it needs a writable buffer with its
    // own ending zero.
    std::vector<char> temporary(name.begin(), name.end());
    temporary.push_back('\0');
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        why = std::strerror(errno);
        if (source >= 0) ::close(source);
        return std::nullopt;
    }
    // The finished file gets the permissions a newly created one would have.
    mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644, where mkstemp alone would leave 0600.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // From here the object owns the descriptor and the temporary, and an early return removes
    // both.
    ReplacingFile file(path, temporary.data(), fd);
    if (source >= 0) {
        std::uint8_t chunk[65536];
        ssize_t n;
        while ((n = ::read(source, chunk, sizeof chunk)) > 0)
            if (file.write({chunk, static_cast<std::size_t>(n)}) != static_cast<std::size_t>(n)) break;
        if (n < 0 && file.error_ == 0) file.error_ = errno;
        ::close(source);
        // Back to the start, so that the caller's writes go over the copied bytes; those not
        // written over stay.
        if (file.error_ != 0 || lseek(fd, 0, SEEK_SET) != 0) {
            why = file.error_ > 0 ? std::strerror(file.error_) : "the copy stopped short";
            return std::nullopt;
        }
    }
    return file;
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::move(other.temporary_)), fd_(other.fd_),
      error_(other.error_) {
    // The moved-from object must let go, or its destructor would close the descriptor and delete
    // the temporary under the new owner.
    other.fd_ = -1;
}

ReplacingFile::~ReplacingFile() { abandon(); }

void ReplacingFile::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    fd_ = -1;
}

std::size_t ReplacingFile::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || error_ != 0) return 0;
    std::size_t done = write_all(fd_, bytes);
    if (done < bytes.size()) error_ = errno != 0 ? errno : -1;
    return done;
}

std::optional<std::string> ReplacingFile::commit() {
    if (fd_ < 0) return "the file is closed";
    int error = error_;
    // The data is flushed before the rename, so that the name is not given to contents that have
    // yet to reach the disk.
    if (error == 0 && fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    // From here abandon does nothing, so a failure below has to remove the temporary itself.
    fd_ = -1;
    if (error == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) error = errno;
    if (error == 0) return std::nullopt;
    ::unlink(temporary_.c_str());
    return error > 0 ? std::strerror(error) : "the write stopped short";
}

std::optional<std::string> write_file_atomically(const std::string& path,
                                                 std::span<const std::uint8_t> bytes) {
    auto failure = [&](const std::string& why) { return "cannot write " + path + ": " + why; };
    std::string why;
    auto file = ReplacingFile::begin(path, why);
    if (!file) return failure(why);
    // The count can be ignored: a short write is kept in error_ and commit reports it.
    file->write(bytes);
    if (auto error = file->commit()) return failure(*error);
    return std::nullopt;
}

}  // namespace folivex
