/*
 * Writes a file by one of three ways that plan_write picks from what the path leads to: a
 * temporary file renamed over the target, an overwrite in place, or a direct write to something
 * that is not a regular file. SafeFile::begin opens the descriptor for that way, write adds bytes
 * and remembers the first error, and commit finishes the job and reports that error. A SafeFile
 * destroyed without commit removes its temporary file, leaving the target of a replacement as it
 * was.
 */
#include "document/safe_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "posix/write_all.hpp"

namespace folivex {

namespace {

namespace fs = std::filesystem;

// Symbolic links followed to what they lead to, which may not be there yet;
// nothing for a loop of links.
std::optional<std::string> follow_links(std::string path, bool& through_link) {
    through_link = false;
    // The hop limit is what ends a loop of links. A path that lstat cannot find is returned as it
    // stands, since it may be a file still to be created.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        through_link = true;
        // Some file systems report a link's size as 0, hence the fallback of 255. readlink adds no
        // terminating zero, so the string is built from its count.
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        fs::path next(std::string(target.data(), static_cast<std::size_t>(n)));
        // A relative link counts from the folder that holds it: a/b leading to c gives a/c.
        path = next.is_absolute() ? next.string() : (fs::path(path).parent_path() / next).string();
    }
    return std::nullopt;
}

std::string folder_of(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    // A bare name such as notes.txt has an empty parent, which stat and the temporary file's path
    // need spelled as the current folder.
    return folder.empty() ? "." : folder;
}

}  // namespace

Checked<WritePlan> plan_write(const std::string& path) {
    using Result = Checked<WritePlan>;
    WritePlan plan;
    if (path.empty()) return Result::failure("the name is empty");
    if (path == "-") {
        plan.way = WritePlan::Way::direct;
        plan.target = path;
        return {std::move(plan), {}};
    }
    auto target = follow_links(path, plan.through_link);
    if (!target) return Result::failure("its symbolic links lead round in a loop");
    plan.target = *target;
    struct stat st {};
    if (::stat(plan.target.c_str(), &st) != 0) {
        std::string folder = folder_of(plan.target);
        struct stat folder_st {};
        if (::stat(folder.c_str(), &folder_st) != 0 || !S_ISDIR(folder_st.st_mode))
            return Result::failure("the folder " + folder + " does not exist");
        return {std::move(plan), {}};  // a new file
    }
    if (S_ISDIR(st.st_mode)) return Result::failure("it is a folder");
    // Renaming over a device or pipe would put a regular file in its place, and renaming over one
    // of several hard links would leave the other names with the old text. Both are therefore
    // opened and written as they are.
    if (!S_ISREG(st.st_mode)) plan.way = WritePlan::Way::direct;
    else if (st.st_nlink > 1) plan.way = WritePlan::Way::in_place;
    plan.old = st;
    return {std::move(plan), {}};
}

// The owner is set before the mode because a change of owner can clear the set-user-ID and
// set-group-ID bits. If the full change is refused, the second attempt passes -1 to leave the user
// alone and change only the group.
void keep_mode_and_owner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // Only what is allowed: any owner as root, else a group of our own.
        bool given = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        if (!given) given = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    }
    ::fchmod(fd, old.st_mode & 07777);
}

std::optional<SafeFile> SafeFile::begin(const std::string& path, std::string& why, bool nonblocking) {
    auto plan = plan_write(path);
    if (!plan) {
        why = plan.error;
        return std::nullopt;
    }
    WritePlan& p = *plan.value;
    if (p.target == "-") return SafeFile(std::move(p), {}, STDOUT_FILENO, false);
    if (p.way != WritePlan::Way::replace) {
        // Neither O_CREAT nor O_TRUNC is given: the target exists already, and its old length
        // stays until commit cuts it.
        int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (nonblocking ? O_NONBLOCK : 0);
        int fd = ::open(p.target.c_str(), flags);
        if (fd < 0) {
            // ENXIO is what a non-blocking open for writing gives on a FIFO that has no reader.
            why = errno == ENXIO ? "nothing reads from it" : std::strerror(errno);
            return std::nullopt;
        }
        // Only the open should not wait; with the flag cleared, later writes block as usual.
        if (nonblocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return SafeFile(std::move(p), {}, fd, true);
    }
    fs::path target(p.target);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // For docs/a.txt the pattern is docs/.a.txt.XXXXXX, whose six X's mkstemp overwrites in the
    // buffer.
    std::string name = (fs::path(folder_of(p.target)) / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temporary(name.begin(), name.end());
    temporary.push_back('\0');
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // mkstemp creates the file readable and writable by its owner alone, so both branches must set
    // the mode. For a new file, a umask of 022 gives 0644.
    if (p.old) {
        keep_mode_and_owner(fd, *p.old);
    } else {
        // A new file gets the permissions a newly created one would have.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return SafeFile(std::move(p), temporary.data(), fd, true);
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : plan_(std::move(other.plan_)), temporary_(std::move(other.temporary_)), fd_(other.fd_),
      owns_fd_(other.owns_fd_), written_(other.written_), error_(other.error_) {
    // Without this the moved-from object's destructor would close the descriptor and remove the
    // temporary file still in use here.
    other.fd_ = -1;
}

SafeFile::~SafeFile() { abandon(); }

void SafeFile::abandon() {
    // A negative fd_ marks a file that is committed, abandoned or moved from, so the destructor
    // does nothing after a commit.
    if (fd_ < 0) return;
    if (owns_fd_) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    fd_ = -1;
}

std::size_t SafeFile::write(std::span<const std::uint8_t> bytes) {
    // After a failure later calls write nothing, so no bytes can land after a gap.
    if (fd_ < 0 || error_ != 0) return 0;
    std::size_t done = write_all(fd_, bytes);
    if (done < bytes.size()) error_ = errno != 0 ? errno : -1;
    written_ += done;
    return done;
}

std::optional<std::string> SafeFile::commit() {
    if (fd_ < 0) return "the file is closed";
    int error = error_;
    // fsync is skipped for direct targets, since pipes and terminals do not support it. For the
    // others it comes before the rename, so that the name does not pass to data that has not
    // reached the disk.
    bool regular = plan_.way != WritePlan::Way::direct;
    // Written in place, the file ends where the new text ends.
    if (error == 0 && plan_.way == WritePlan::Way::in_place && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
        error = errno;
    if (error == 0 && regular && ::fsync(fd_) != 0) error = errno;
    if (owns_fd_ && ::close(fd_) != 0 && error == 0) error = errno;
    // From here abandon does nothing, so a failed commit has to remove the temporary file itself.
    fd_ = -1;
    if (error == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), plan_.target.c_str()) != 0)
        error = errno;
    if (error != 0 && !temporary_.empty()) ::unlink(temporary_.c_str());
    if (error == 0) return std::nullopt;
    return error > 0 ? std::strerror(error) : "the write stopped short";
}

std::optional<std::string> write_file_safely(const std::string& path, std::span<const std::uint8_t> bytes) {
    auto failure = [&](const std::string& why) {
        return "cannot write " + (path == "-" ? std::string("the standard output") : path) + ": " + why;
    };
    std::string why;
    auto file = SafeFile::begin(path, why);
    if (!file) return failure(why);
    // The count can be ignored because commit reports a failed write.
    file->write(bytes);
    if (auto error = file->commit()) return failure(*error);
    return std::nullopt;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (a == "-" || b == "-") return false;
    // Device and inode together identify a file, so two names joined by symbolic or hard links
    // match. A path that stat cannot reach matches nothing.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace folivex
