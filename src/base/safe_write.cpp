/*
 * Writes output so that a replaced file changes only when the new one is complete. A plan is made
 * from what the name leads to, begin turns it into an open descriptor (with a temporary file when
 * replacing), writes go through that descriptor and remember the first error, and commit settles
 * the result. An fd_ of -1 marks a file that is finished, given up or moved from. The helpers for
 * commands first compare the output with the noted inputs, by device and inode, before anything is
 * opened.
 */
#include "base/safe_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/write_all.hpp"

namespace folivex {

namespace {

namespace fs = std::filesystem;

// The descriptor a name of an open stream stands for: /dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N.
std::optional<int> stream_named(const std::string& path) {
    fs::path named(path);
    std::error_code ignored;
    // The name is tidied as text only, without following links: /dev/stdout is often a link itself
    // and would no longer be recognised once followed.
    std::string name = (named.is_absolute() ? named : fs::absolute(named, ignored)).lexically_normal().string();
    if (name == "/dev/stdin") return 0;
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    for (std::string folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!name.starts_with(folder)) continue;
        std::string number = name.substr(folder.size());
        // Nine digits at most keep stoi within an int, so it cannot throw.
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(number);
    }
    return std::nullopt;
}

// Symbolic links followed to what they lead to, which may not be there yet,
// or to the name of an open stream (whose own link leads nowhere a name can
// be opened, a pipe's for one); nothing for a loop of links.
std::optional<std::string> follow_links(std::string path, bool& through_link) {
    through_link = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A name that does not exist is returned as it is, so a dangling link leads to a new file
        // at its target. A stream's name is tested first and so is never followed.
        if (stream_named(path) || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        through_link = true;
        // Some links, those in /proc among them, report a size of 0, so 255 bytes are allowed for
        // instead.
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        fs::path next(std::string(target.data(), static_cast<std::size_t>(n)));
        // A relative target counts from the folder that holds the link, not from the working
        // directory: a/b leading to ../c gives a/../c.
        path = next.is_absolute() ? next.string() : (fs::path(path).parent_path() / next).string();
    }
    return std::nullopt;
}

std::string folder_of(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

Checked<WritePlan> plan_write(const std::string& path) {
    using Result = Checked<WritePlan>;
    WritePlan plan;
    if (path.empty()) return Result::failure("the name is empty");
    auto target = path == "-" ? path : follow_links(path, plan.through_link);
    if (!target) return Result::failure("its symbolic links lead round in a loop");
    plan.target = *target;
    // The result is an optional, so the test asks whether a stream was found, and descriptor 0
    // counts as one.
    if (auto stream = path == "-" ? STDOUT_FILENO : stream_named(plan.target)) {
        plan.way = WritePlan::Way::stream;
        plan.stream = *stream;
        return {std::move(plan), {}};
    }
    struct stat st {};
    if (::stat(plan.target.c_str(), &st) != 0) {
        std::string folder = folder_of(plan.target);
        struct stat folder_st {};
        if (::stat(folder.c_str(), &folder_st) != 0 || !S_ISDIR(folder_st.st_mode))
            return Result::failure("the folder " + folder + " does not exist");
        return {std::move(plan), {}};  // a new file
    }
    if (S_ISDIR(st.st_mode)) return Result::failure("it is a folder");
    if (!S_ISREG(st.st_mode)) plan.way = WritePlan::Way::direct;
    else if (st.st_nlink > 1) plan.way = WritePlan::Way::in_place;
    // Set for a device or a FIFO as well as for a regular file; begin takes it to mean that there
    // is something to open.
    plan.old = st;
    return {std::move(plan), {}};
}

// The owner is changed before the mode, because changing the owner can clear the set-user-ID and
// set-group-ID bits. The answer comes from a fresh fstat, not from the results of the calls, and
// does not cover the mode.
bool keep_mode_and_owner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // Only what is allowed: any owner as root, else a group of our own.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

Checked<SafeFile> SafeFile::begin(const std::string& path, bool nonblocking) {
    auto plan = plan_write(path);
    if (!plan) return plan.failure();
    WritePlan& p = *plan.value;
    if (p.way == WritePlan::Way::stream) {
        // What went to the standard streams through stdio goes before.
        std::fflush(stdout);
        std::fflush(stderr);
        int flags = ::fcntl(p.stream, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return Failure{std::strerror(EBADF)};
        int fd = p.stream;
        return {SafeFile(std::move(p), {}, fd, false), {}};
    }
    // What is there now is opened for writing as a shell's redirection
    // opens it, so that a file this process may not write is refused.
    int fd = -1;
    if (p.old) {
        // Opened without O_TRUNC, so the old text is still whole if a later step fails. For a
        // replacement this descriptor only proves that writing is allowed, and stays open as the
        // fallback for writing in place.
        fd = ::open(p.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (nonblocking ? O_NONBLOCK : 0));
        if (fd < 0) return Failure{errno == ENXIO ? "nothing reads from it" : std::strerror(errno)};
        // Only the open was meant not to wait; later writes block as usual.
        if (nonblocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (p.way != WritePlan::Way::replace) return {SafeFile(std::move(p), {}, fd, true), {}};
    }
    fs::path target(p.target);
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // For a/b.txt the pattern is a/.b.txt.XXXXXX, and mkostemp fills in the last six characters in
    // the buffer itself.
    std::string name = (fs::path(folder_of(p.target)) / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temporary(name.begin(), name.end());
    temporary.push_back('\0');
    int new_fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (new_fd < 0) {
        std::string why = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return Failure{why};
    }
    // mkostemp creates the file with mode 0600, so the mode is set here: a umask of 022 gives
    // 0644. The umask can only be read by setting it, hence the two calls.
    if (!p.old) {
        // A new file gets the permissions a newly created one would have.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(new_fd, 0666 & ~mask);
    } else if (keep_mode_and_owner(new_fd, *p.old)) {
        ::close(fd);
    } else {
        // A new file would change whose the file is: it is written in place.
        ::close(new_fd);
        ::unlink(temporary.data());
        p.way = WritePlan::Way::in_place;
        return {SafeFile(std::move(p), {}, fd, true), {}};
    }
    return {SafeFile(std::move(p), temporary.data(), new_fd, true), {}};
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : plan_(std::move(other.plan_)), temporary_(std::move(other.temporary_)), fd_(other.fd_),
      owns_fd_(other.owns_fd_), written_(other.written_), error_(other.error_) {
    // Without this the destructor of the moved-from object would close the descriptor that the new
    // one uses.
    other.fd_ = -1;
}

SafeFile::~SafeFile() { abandon(); }

// Does nothing after commit. A stream is left open, and a file written in place keeps the bytes it
// has already taken.
void SafeFile::abandon() {
    if (fd_ < 0) return;
    if (owns_fd_) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    fd_ = -1;
}

std::size_t SafeFile::write(std::span<const std::uint8_t> bytes) {
    // After a failed write nothing more goes out, so no later bytes follow a gap.
    if (fd_ < 0 || error_ != 0) return 0;
    std::size_t done = write_all(fd_, bytes);
    if (done < bytes.size()) error_ = errno != 0 ? errno : -1;
    written_ += done;
    return done;
}

Checked<Done> SafeFile::commit() {
    if (fd_ < 0) return Failure{"the file is closed"};
    int error = error_;
    bool regular = plan_.way == WritePlan::Way::replace || plan_.way == WritePlan::Way::in_place;
    // Written in place, the file ends where the new text ends.
    if (error == 0 && plan_.way == WritePlan::Way::in_place && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
        error = errno;
    // The bytes are forced to disk before the rename, so that the name does not lead to a file
    // whose contents a crash could still lose. Pipes and devices are left out, as fsync can fail
    // on them.
    if (error == 0 && regular && ::fsync(fd_) != 0) error = errno;
    // The close comes first in the condition, so it happens after an earlier error too, and that
    // first error is the one kept.
    if (owns_fd_ && ::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), plan_.target.c_str()) != 0)
        error = errno;
    if (error != 0 && !temporary_.empty()) ::unlink(temporary_.c_str());
    if (error == 0) return done();
    return Failure{error > 0 ? std::strerror(error) : "the write stopped short"};
}

namespace {

// The regular file a name leads to ("-": the standard input or output, as
// `fd` says), or nothing.
std::optional<struct stat> regular_file_at(const std::string& path, int fd) {
    struct stat st {};
    bool found = path == "-" ? ::fstat(fd, &st) == 0 : ::stat(path.c_str(), &st) == 0;
    if (!found || !S_ISREG(st.st_mode)) return std::nullopt;
    return st;
}

std::string output_name(const std::string& path) { return path == "-" ? "the standard output" : path; }

}  // namespace

void InputFiles::add(const std::string& path, const std::string& what) {
    if (auto st = regular_file_at(path, STDIN_FILENO))
        inputs_.push_back({path == "-" ? "the standard input" : what, st->st_dev, st->st_ino});
}

Checked<Done> InputFiles::check_output(const std::string& output) const {
    auto st = regular_file_at(output, STDOUT_FILENO);
    if (!st) return done();
    // Inode numbers are unique only within one device, so both must match. This also finds an
    // input reached through another hard link or a symbolic link.
    for (const auto& input : inputs_)
        if (input.device == st->st_dev && input.inode == st->st_ino)
            return Failure{output_name(output) + " is " + input.what +
                           " itself: writing it would destroy it; give another name"};
    return done();
}

Checked<SafeFile> begin_output(const std::string& path, const InputFiles& inputs) {
    if (auto checked = inputs.check_output(path); !checked) return checked.failure();
    auto file = SafeFile::begin(path);
    if (!file) return Failure{"cannot write " + output_name(path) + ": " + file.error};
    return file;
}

Checked<Done> finish_output(SafeFile& file, const std::string& path, std::span<const std::uint8_t> bytes) {
    // The count can be ignored: a short write is remembered in the file and makes commit fail.
    file.write(bytes);
    if (auto committed = file.commit(); !committed)
        return Failure{"cannot write " + output_name(path) + ": " + committed.error};
    return done();
}

Checked<Done> write_file_safely(const std::string& path, std::span<const std::uint8_t> bytes,
                                const InputFiles& inputs) {
    auto file = begin_output(path, inputs);
    if (!file) return file.failure();
    return finish_output(*file.value, path, bytes);
}

}  // namespace folivex
