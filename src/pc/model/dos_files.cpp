/*
 * Carries out a program's file calls on numbered handles, each standing for a printer job, a
 * download, a plain descriptor or a careful file. Opening resolves the name, checks it against the
 * run's limits and the protected program file, and stores a target in handles_; writes look the
 * target up there, and closing takes it out and finishes it. Printer and download bytes are only
 * gathered until that close, so a delivery error shows there. A delete leaves a record in deleted_
 * for the rename that follows, so the order of those two calls matters.
 */
#include "pc/model/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <strings.h>
#include <utility>

#include "pc/model/dos_names.hpp"
#include "base/folder_files.hpp"
#include "base/write_all.hpp"

namespace folivex {

namespace {

using namespace dos_error;

// Looks at the owner's bit alone, whoever runs the machine; the open that follows can still fail
// for the host's own reasons.
bool writable(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

// A name of blanks, or blanks before its extension, names nothing DOS could
// create: "   " or "  .TXT".
bool blank_name(const std::string& name) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    std::string last = name.substr(name.find_last_of("/\\:") + 1);
    std::string base = last.substr(0, last.find('.'));
    // An empty last part counts as blank too, so "" and "DIR/" are refused here, while ".TXT" has
    // an empty base and passes below.
    if (last.find_first_not_of(' ') == std::string::npos) return true;
    return !base.empty() && base.find_first_not_of(' ') == std::string::npos;
}

std::string result_text(std::uint16_t error) { return "error " + std::to_string(error); }

// The text for success is built before this test runs, so callers pass "" on failure rather than
// read a value that is not there.
template <typename T>
std::string result_text(const DosResult<T>& r, std::string ok) {
    return r ? ok : result_text(r.error);
}

}  // namespace

// What a name resolves to: a folder and a name for the calls that take both, with the entry's
// state at lookup. st means something only when exists is true, and it can be out of date by the
// time the file is opened.
struct DosFiles::Place {
    int folder = AT_FDCWD;   // the machine's, for DOS names
    std::string name;        // in the folder, or a host path beside AT_FDCWD
    bool follow_links = true;
    bool exists = false;
    int missing_error = file_not_found;  // what a missing name gives
    struct stat st {};

    int open_flags() const { return O_CLOEXEC | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW); }
    bool regular() const { return S_ISREG(st.st_mode); }
    bool folder_entry() const { return S_ISDIR(st.st_mode); }
};

DosFiles::DosFiles(ServiceCalls& calls, PrinterPort& printers) : calls_(calls), trace_(calls.trace), printers_(printers) {}

// Closes descriptors but delivers nothing: a print job or download whose handle is still open is
// dropped, since close_file is what sends it.
DosFiles::~DosFiles() {
    for (auto& [handle, target] : handles_)
        if (auto* opened = std::get_if<Opened>(&target)) ::close(opened->fd);
    if (folder_fd_ >= 0) ::close(folder_fd_);
}

// Drops the open folder and the entry names learnt from it together, so that the next DOS name is
// matched in the new folder. Files already open keep their own descriptors.
void DosFiles::set_folder(std::string folder) {
    folder_ = std::move(folder);
    if (folder_fd_ >= 0) ::close(folder_fd_);
    folder_fd_ = -1;
    folder_names_ = {};
}

int DosFiles::folder() {
    // A failed open leaves the value negative, so the next DOS name tries again.
    if (folder_fd_ < 0) folder_fd_ = open_folder(folder_);
    return folder_fd_;
}

std::span<const std::uint8_t> DosFiles::room_for(std::span<const std::uint8_t> bytes, std::uint64_t used,
                                                 std::uint64_t limit) {
    // The test keeps the unsigned subtraction from wrapping when the limit has been set below what
    // is used. With 90 used of 100, a write of 25 bytes gets its first 10.
    std::uint64_t room = used < limit ? limit - used : 0;
    return bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), room)));
}

// Gives nothing when the name itself cannot be used or the DOS folder cannot be opened. A usable
// name with no file behind it still gives a Place, with missing_error saying why.
std::optional<DosFiles::Place> DosFiles::place_of(const std::string& name) {
    Place place;
    if (blank_name(name)) return std::nullopt;
    if (names_ == FileNames::host) {
        place.name = folder_.empty() || name.starts_with('/') ? name : folder_ + '/' + name;
        // A missing file in a folder that is there is "file not found".
        auto slash = place.name.rfind('/');
        // The slash is kept so that "/a.txt" has the parent "/" and not an empty path; a bare name
        // has ".".
        std::string parent = slash == std::string::npos ? "." : place.name.substr(0, slash + 1);
        struct stat folder {};
        if (::stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            place.missing_error = path_not_found;
    } else {
        auto dos_name = working_folder_name(name);
        if (!dos_name) return std::nullopt;
        place.folder = folder();
        if (place.folder < 0) return std::nullopt;
        place.follow_links = false;
        // DOS names have no case.
        place.name = folder_names_.find(place.folder, *dos_name).value_or(*dos_name);
    }
    // For host names st describes the file a link leads to; for DOS names it describes the link
    // itself, which is then refused as not regular.
    int flags = place.follow_links ? 0 : AT_SYMLINK_NOFOLLOW;
    place.exists = ::fstatat(place.folder, place.name.c_str(), &place.st, flags) == 0;
    if (!place.exists && errno == ENOTDIR) place.missing_error = path_not_found;
    return place;
}

// Owns the target from here on. The lowest free handle takes it; with all fifteen in use it is
// closed or abandoned here, because the caller has no handle to close it by. The move happens only
// on the path that returns, so target is still whole after the loop.
DosResult<FileHandle> DosFiles::add(Target target) {
    for (FileHandle h = first_handle; h < handle_limit; ++h) {
        if (handles_.contains(h)) continue;
        handles_.emplace(h, std::move(target));
        return h;
    }
    if (auto* opened = std::get_if<Opened>(&target)) ::close(opened->fd);
    if (auto* careful = std::get_if<Careful>(&target)) careful->file.abandon();
    return DosResult<FileHandle>::failure(too_many_open_files);
}

DosFiles::Target* DosFiles::find(FileHandle handle) {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : &it->second;
}

void DosFiles::protect_program_file(const std::string& host_path) {
    struct stat st {};
    if (::stat(host_path.c_str(), &st) == 0) program_file_ = FileId{st.st_dev, st.st_ino};
    else program_file_.reset();
}

bool DosFiles::is_program_file(const struct stat& st) const {
    return program_file_ && st.st_dev == program_file_->device && st.st_ino == program_file_->inode;
}

DosResult<FileHandle> DosFiles::open_name(const std::string& name, Opening opening) {
    using Result = DosResult<FileHandle>;
    // A printer's name is taken first, in all three kinds of opening, so it reaches neither the
    // downloads nor the folder.
    if (int printer = printer_of(name)) {
        if (!printers_.reachable(printer)) return Result::failure(access_denied);
        if (used_.print_jobs >= limits_.print_jobs) return Result::failure(printer_out_of_paper);
        auto handle = add(Printer{printer, {}});
        // Counted only once a handle exists, so a full handle table uses up no job.
        if (handle) ++used_.print_jobs;
        return handle;
    }
    // Forgotten even if this opening fails: a rename after it is no longer the second half of a
    // replacement.
    deleted_.reset();
    bool room_for_a_file = used_.files_created < limits_.files_created;
    if (downloads_) {
        if (name.empty()) return Result::failure(path_not_found);
        if (!room_for_a_file) return Result::failure(access_denied);
        auto handle = add(Download{name, {}});
        if (handle) ++used_.files_created;
        return handle;
    }
    auto place = place_of(name);
    if (!place) return Result::failure(path_not_found);
    if (place->exists && is_program_file(place->st)) return Result::failure(access_denied);
    bool create = opening != Opening::open;
    if (opening == Opening::create_new) {
        // Any entry of the name, a link that leads nowhere included.
        struct stat entry {};
        if (place->exists || ::fstatat(place->folder, place->name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
            return Result::failure(file_exists);
    } else if (place->follow_links) {
        // A host name that is not to be renamed over is written by the
        // careful editor's rules, through a handle that acts as a device.
        auto plan = plan_write(place->name);
        bool careful = plan && (plan.value->through_link || plan.value->way != WritePlan::Way::replace);
        // A name that is missing and is no link goes on to plain creation below.
        if (careful && (place->exists || plan.value->through_link)) {
            auto file = SafeFile::begin(place->name, true);
            if (!file) return Result::failure(access_denied);
            // written starts as true for a create, so closing without a write still commits an
            // empty file; after a plain open the same close leaves the old file alone.
            return add(Careful{std::move(*file.value), create});
        }
    }
    // A DOS name is opened in the folder as a file of the folder's own.
    auto open_place = [&](bool make) {
        // For host names O_EXCL makes the call fail if the name has appeared since the lookup, so
        // no file is taken over unchecked.
        if (!place->follow_links) return open_own_file(place->folder, place->name, make);
        return ::openat(place->folder, place->name.c_str(), O_RDWR | place->open_flags() | (make ? O_CREAT | O_EXCL : 0),
                        0666);
    };
    if (!place->exists) {
        if (!create) return Result::failure(static_cast<std::uint16_t>(place->missing_error));
        // A full folder, as DOS answers it.
        if (!room_for_a_file) return Result::failure(access_denied);
        int fd = open_place(true);
        if (fd < 0) {
            // A name that turned up since the lookup is reported as such to create_new alone; a
            // plain create answers access_denied.
            if (errno == EEXIST && opening == Opening::create_new) return Result::failure(file_exists);
            return Result::failure(errno == ENOENT || errno == ENOTDIR ? path_not_found : access_denied);
        }
        // Counted and listed before a handle is sought, because the file is on the disk by now
        // even if the handle table is full.
        ++used_.files_created;
        if (!place->follow_links) folder_names_.added(place->folder, place->name);
        return add(Opened{fd});
    }
    if (place->folder_entry() || !place->regular()) return Result::failure(access_denied);
    if (!writable(place->st)) return Result::failure(access_denied);
    // Opened without shortening, even for a create. The cut waits until the descriptor has passed
    // the checks below, so a file swapped in meanwhile keeps its contents.
    int fd = open_place(false);
    if (fd < 0) return Result::failure(access_denied);
    // What was opened is checked again, in case the entry changed meanwhile.
    struct stat st {};
    bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writable(st) && !is_program_file(st) &&
                (place->follow_links || st.st_nlink == 1);
    if (!fits || (create && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return Result::failure(access_denied);
    }
    return add(Opened{fd});
}

DosResult<FileHandle> DosFiles::create_file(const std::string& name) {
    return traced_open("create_file", name, Opening::create);
}

DosResult<FileHandle> DosFiles::create_new_file(const std::string& name) {
    return traced_open("create_new_file", name, Opening::create_new);
}

DosResult<FileHandle> DosFiles::open_file(const std::string& name) { return traced_open("open_file", name, Opening::open); }

DosResult<FileHandle> DosFiles::traced_open(const char* function, const std::string& name, Opening opening) {
    auto result = open_name(name, opening);
    // The inner parentheses matter: function + ' ' alone would move the pointer by 32 instead of
    // joining text.
    if (calls_.served())
        trace_.record(function + (' ' + ServiceTrace::quoted(name)) + " -> " +
                      result_text(result, result ? std::to_string(*result.value) : ""));
    return result;
}

// The answer is a 16-bit count, so a call should bring at most 65535 bytes; 65536 written would be
// reported as 0.
DosResult<std::uint16_t> DosFiles::write_file(FileHandle handle, std::span<const std::uint8_t> bytes) {
    auto result = [&]() -> DosResult<std::uint16_t> {
        Target* target = find(handle);
        if (!target) return DosResult<std::uint16_t>::failure(invalid_handle);
        if (auto* printer = std::get_if<Printer>(target)) {
            // The printer runs out of paper at its limit.
            auto taken = room_for(bytes, used_.printer_bytes, limits_.printer_bytes);
            printer->bytes.insert(printer->bytes.end(), taken.begin(), taken.end());
            used_.printer_bytes += taken.size();
            // What fitted stays in the job: with room for 3 bytes, a write of 10 adds 3, fails,
            // and the 3 are still printed at the close.
            if (taken.size() < bytes.size()) return DosResult<std::uint16_t>::failure(printer_out_of_paper);
            return static_cast<std::uint16_t>(bytes.size());
        }
        // A disk full at the limit takes what fits and says how much.
        auto fits = room_for(bytes, used_.file_bytes, limits_.file_bytes);
        // A full disk is a success with count 0, not an error, and leaves the written marks as
        // they were. A write that asked for no bytes goes on, since it may have to cut the file.
        if (fits.empty() && !bytes.empty()) return std::uint16_t{0};
        auto count = [&](std::size_t done) {
            used_.file_bytes += done;
            return static_cast<std::uint16_t>(done);
        };
        if (auto* careful = std::get_if<Careful>(target)) {
            std::size_t done = careful->file.write(fits);
            careful->written = true;
            // Gathered with |= so that a later full write does not hide an earlier short one;
            // close_file reports it.
            careful->short_write |= done != fits.size();
            return count(done);
        }
        if (auto* download = std::get_if<Download>(target)) {
            download->bytes.insert(download->bytes.end(), fits.begin(), fits.end());
            return count(fits.size());
        }
        auto& opened = std::get<Opened>(*target);
        // Reached by plain files only; the other targets have taken an empty write as nothing to
        // add. After 100 bytes written from the start of a 300-byte file, an empty write leaves
        // 100.
        if (bytes.empty()) {
            // No bytes: a file ends where it stands.
            off_t at = ::lseek(opened.fd, 0, SEEK_CUR);
            if (at < 0 || ::ftruncate(opened.fd, at) != 0) return DosResult<std::uint16_t>::failure(access_denied);
            opened.written = true;
            return std::uint16_t{0};
        }
        std::size_t done = write_all(opened.fd, fits);
        opened.short_write |= done < fits.size();
        opened.written = true;
        return count(done);
    }();
    if (calls_.served())
        trace_.record("write_file " + std::to_string(handle) + ' ' + std::to_string(bytes.size()) +
                      " -> " + result_text(result, result ? std::to_string(*result.value) : ""));
    return result;
}

DosResult<Done> DosFiles::close_file(FileHandle handle) {
    auto result = [&]() -> DosResult<Done> {
        auto it = handles_.find(handle);
        if (it == handles_.end()) return DosResult<Done>::failure(invalid_handle);
        // Taken out of the table before it is finished, so a close that fails still frees the
        // handle, and the number can be given out again.
        Target target = std::move(it->second);
        handles_.erase(it);
        bool complete = false;
        if (auto* printer = std::get_if<Printer>(&target)) {
            complete = printers_.print(printer->number, printer->bytes);
        } else if (auto* careful = std::get_if<Careful>(&target)) {
            // With nothing written there is nothing to finish, and the close counts as complete.
            if (!careful->written) careful->file.abandon();
            complete = !careful->written || (careful->file.commit() && !careful->short_write);
        } else if (auto* download = std::get_if<Download>(&target)) {
            // downloads_ is set here, as Download targets are made only when it is, and it is not
            // cleared afterwards.
            complete = downloads_->download(download->name, download->bytes);
        } else {
            auto& opened = std::get<Opened>(target);
            // close comes first in the test so that the descriptor is released even after a short
            // write.
            complete = ::close(opened.fd) == 0 && !opened.short_write;
        }
        if (!complete) return DosResult<Done>::failure(general_failure);
        return Done{};
    }();
    if (calls_.served()) trace_.record("close_file " + std::to_string(handle) + " -> " + result_text(result, "ok"));
    return result;
}

DosResult<Done> DosFiles::delete_file(const std::string& name) {
    auto result = [&]() -> DosResult<Done> {
        if (printer_of(name) || downloads_) return DosResult<Done>::failure(access_denied);
        auto place = place_of(name);
        if (!place) return DosResult<Done>::failure(path_not_found);
        if (!place->exists) return DosResult<Done>::failure(static_cast<std::uint16_t>(place->missing_error));
        // The host's unlink asks for permission on the folder, not on the file, so the file's own
        // write bit has to be tested here.
        if (!place->regular() || !writable(place->st)) return DosResult<Done>::failure(access_denied);
        // Neither the program's file nor a link of the host's that leads to it.
        struct stat entry {};
        if (is_program_file(place->st) ||
            ::fstatat(place->folder, place->name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
            is_program_file(entry))
            return DosResult<Done>::failure(access_denied);
        if (::unlinkat(place->folder, place->name.c_str(), 0) != 0)
            return DosResult<Done>::failure(access_denied);
        if (!place->follow_links) folder_names_.removed(place->folder, place->name);
        // The state was read before the unlink; mode and owner can no longer be looked up by this
        // name.
        deleted_ = Deleted{place->name, place->st};
        return Done{};
    }();
    if (calls_.served()) trace_.record("delete_file " + ServiceTrace::quoted(name) + " -> " + result_text(result, "ok"));
    return result;
}

DosResult<Done> DosFiles::rename_file(const std::string& from, const std::string& to) {
    auto result = [&]() -> DosResult<Done> {
        if (printer_of(from) || printer_of(to) || downloads_) return DosResult<Done>::failure(access_denied);
        // Taken out at once, so a rename that fails below uses the record up as well and a later
        // one inherits nothing.
        std::optional<Deleted> deleted = std::exchange(deleted_, std::nullopt);
        auto source = place_of(from);
        auto target = place_of(to);
        if (!source || !target) return DosResult<Done>::failure(path_not_found);
        if (!source->exists)
            return DosResult<Done>::failure(static_cast<std::uint16_t>(source->missing_error));
        if (!source->regular()) return DosResult<Done>::failure(access_denied);
        if (target->exists) return DosResult<Done>::failure(access_denied);
        const char* old_name = source->name.c_str();
        const char* new_name = target->name.c_str();
#ifdef RENAME_NOREPLACE
        // Another process can create the new name after the check above, so the call itself must
        // refuse to replace it.
        int done = ::renameat2(source->folder, old_name, target->folder, new_name, RENAME_NOREPLACE);
#else
        int done = -1;  // a C library without the no-replace rename
        // Leads into the link and unlink below.
        errno = EINVAL;
#endif
        if (done != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: a link and an
            // unlink do the same, and the link fails where the name exists.
            done = ::linkat(source->folder, old_name, target->folder, new_name, 0);
            // The link is made before the old name goes, so the file has a name at every moment.
            if (done == 0) ::unlinkat(source->folder, old_name, 0);
        }
        if (done != 0)
            return DosResult<Done>::failure(errno == ENOENT || errno == ENOTDIR ? path_not_found
                                                                                : access_denied);
        // Both places were resolved under the same kind of names, so the target's flag speaks for
        // the source too.
        if (!target->follow_links) {
            folder_names_.removed(source->folder, source->name);
            folder_names_.added(target->folder, target->name);
        }
        // The file that takes the name of the one just deleted replaces it:
        // it gets the old one's mode and owner.
        bool replaces = deleted && (names_ == FileNames::host ? deleted->name == target->name
                                                              : ::strcasecmp(deleted->name.c_str(), new_name) == 0);
        // Host names must match exactly, folder part included. DOS names match without case: after
        // deleting REPORT.TXT, a rename to report.txt counts as replacing it.
        if (replaces) {
            // If the file cannot be opened the rename still succeeds, and the file keeps the mode
            // and owner it has.
            int fd = ::openat(target->folder, new_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                keep_mode_and_owner(fd, deleted->st);
                ::close(fd);
            }
        }
        return Done{};
    }();
    if (calls_.served())
        trace_.record("rename_file " + ServiceTrace::quoted(from) + ' ' + ServiceTrace::quoted(to) +
                      " -> " + result_text(result, "ok"));
    return result;
}

// A program decides by this answer whether to write directly or through a temporary file.
// Printers, downloads and careful files give 0x80; a plain file gives 0x42 while unwritten and
// 0x02 afterwards.
DosResult<std::uint16_t> DosFiles::device_info(FileHandle handle) {
    auto result = [&]() -> DosResult<std::uint16_t> {
        Target* target = find(handle);
        if (!target) return DosResult<std::uint16_t>::failure(invalid_handle);
        if (!std::holds_alternative<Opened>(*target)) return device_bit;
        auto& opened = std::get<Opened>(*target);
        // A file on drive C: (2), with bit 6 set until it is written.
        return static_cast<std::uint16_t>(0x02 | (opened.written ? 0 : 0x40));
    }();
    if (calls_.served())
        trace_.record("device_info " + std::to_string(handle) + " -> " +
                      result_text(result, result ? ServiceTrace::hex(*result.value, 4) : ""));
    return result;
}

DosResult<std::string> DosFiles::true_name(const std::string& name) {
    // The qualified name is needed: inside the class, true_name alone would find this method.
    auto full = folivex::true_name(name);
    auto result = full ? DosResult<std::string>(*full) : DosResult<std::string>::failure(path_not_found);
    if (calls_.served())
        trace_.record("true_name " + ServiceTrace::quoted(name) + " -> " +
                      result_text(result, result ? ServiceTrace::quoted(*result.value) : ""));
    return result;
}

}  // namespace folivex
