// Writing a file as careful editors write one, the one way every output of
// folivex takes (make, extract, play's and shot's files, and the viewer's T
// on the host's names):
// - "-", /dev/stdout, /dev/stderr, /dev/stdin, /dev/fd/N and /proc/self/fd/N
//   are streams the process has open: they are written where they stand,
//   through the open descriptor (its offset, its append mode), as a shell's
//   redirection left them;
// - a symbolic link is followed: its target is written, the link stays;
// - a file the process may not open for writing is refused with the
//   system's reason, as a shell's redirection refuses it;
// - a regular file with one name, or a name that is not there yet, gets a
//   new file beside it that is renamed over it once every byte is in it, so
//   a failed or short write leaves the old file as it was; the new file
//   keeps the old one's mode, owner and group;
// - a regular file with more than one name, or one whose owner or group a
//   new file could not be given, is written in place (so every name sees
//   the new text and the file stays whose it was), and ends where the new
//   text ends;
// - anything else (a device, a FIFO) is written directly.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/checked.hpp"

namespace folivex {

// How the bytes for a name reach it, decided from what the name is now.
struct WritePlan {
    enum class Way { replace, in_place, direct, stream };
    Way way = Way::replace;
    std::string target;             // the name, its symbolic links followed
    int stream = -1;                // the open descriptor, for a stream
    bool through_link = false;      // the name is a symbolic link
    std::optional<struct stat> old; // the regular file there now, if any
};

// The plan for a name, or the reason why it cannot be written ("it is a
// folder", "the folder nofolder does not exist", a link that leads nowhere
// it can be followed).
Checked<WritePlan> plan_write(const std::string& path);

class SafeFile {
public:
    // Starts writing the name by its plan; refused with the reason when the
    // name cannot be written. `nonblocking` opens a FIFO without waiting for
    // a reader (it then fails when there is none).
    static Checked<SafeFile> begin(const std::string& path, bool nonblocking = false);

    SafeFile(SafeFile&&) noexcept;
    SafeFile& operator=(SafeFile&&) = delete;
    ~SafeFile();

    // Writes at the current place; gives how many bytes went out (fewer on
    // a full disk). A short write spoils the file: commit then fails.
    std::size_t write(std::span<const std::uint8_t>);

    // Finishes the file, or fails with the reason. A new file that fails is
    // removed and the old one stays.
    Checked<Done> commit();
    // Gives up: a new file is removed, nothing is replaced.
    void abandon();

private:
    SafeFile(WritePlan plan, std::string temporary, int fd, bool owns_fd)
        : plan_(std::move(plan)), temporary_(std::move(temporary)), fd_(fd), owns_fd_(owns_fd) {}

    WritePlan plan_;
    std::string temporary_;  // the new file, for a replacement
    int fd_ = -1;
    bool owns_fd_ = true;     // false for a stream the process had open
    std::uint64_t written_ = 0;
    int error_ = 0;           // errno of the first failed write, or -1 for a short one
};

// The files a command reads (its document, a key file, a notice, the
// standard input when it is a file), each known by device and inode with
// its links followed, so that no output of the command writes over one.
class InputFiles {
public:
    // Notes the file at the name ("-": the standard input), called `what`
    // in a refusal ("the text", "the key file"); a name that is not a
    // regular file is left out.
    void add(const std::string& path, const std::string& what);
    // Refuses an output that leads to one of the files: "OUT is the text
    // itself: writing it would destroy it; give another name".
    Checked<Done> check_output(const std::string& output) const;

private:
    struct Input {
        std::string what;
        dev_t device;
        ino_t inode;
    };
    std::vector<Input> inputs_;
};

// Starts an output of a command; refused with the one-line reason ("cannot
// write OUT: ...", or the refusal of an output that is one of the inputs)
// when it may not or cannot be written.
Checked<SafeFile> begin_output(const std::string& path, const InputFiles& inputs);
// Writes the bytes and finishes the output begun for the name, or fails
// with the one-line reason.
Checked<Done> finish_output(SafeFile&, const std::string& path, std::span<const std::uint8_t> bytes);

// The two in one.
Checked<Done> write_file_safely(const std::string& path, std::span<const std::uint8_t> bytes,
                                const InputFiles& inputs = {});

// Gives a new file the mode of the file it replaces, and its owner and group
// where the system lets this process give them; whether the new file now
// has the old one's owner and group.
bool keep_mode_and_owner(int fd, const struct stat& old);

}  // namespace folivex
