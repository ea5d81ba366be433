// DOS's file functions (INT 21h 3Ch, 3Dh, 3Eh, 40h, 41h, 4400h, 56h, 5Bh,
// and the name function 60h) over a
// folder of the host and the machine's printers, with DOS's handles (5 to
// 19; DOS keeps 0 to 4 for its own devices) and DOS's error codes.
//
// As DOS does: create makes a file or empties an existing one; create new
// makes a file only where no entry of that name exists ("file exists"
// otherwise); open needs an existing file and shortens nothing; a write of no bytes cuts the file
// at the current place; a file without write permission (the owner's write
// bit) cannot be opened for writing, created over, deleted or renamed over;
// a folder is never created, opened, deleted or renamed; rename fails when
// the new name exists. The printers LPT1 and LPT2 (PRN is LPT1) are opened
// and created as devices; their bytes go to the printer port when the
// handle is closed, and a printer that cannot be reached fails at create and
// open. Devices report bit 7 in their device information, files do not.
//
// Where a machine has no folder of its own (a web page), every other name
// is a download instead: a device whose bytes go, under the name given, to
// the download port when the handle is closed. Nothing is read back,
// deleted or renamed there.
//
// The names are either the host's (the C++ viewer is our own code, and its
// names are the ones the reader types: relative to the folder or absolute),
// or DOS names of the working folder only (untrusted code): an 8.3 name on
// drive C:, matched against the folder's entries without regard to case,
// in the folder opened once, never through a symbolic link, and never a
// file with a second link elsewhere (base/folder_files.hpp). Any other
// name fails with "path not found", and so does a name of blanks.
//
// A run has its limits (run_limits.hpp) on the bytes written to files and
// downloads, the files created, the printers' bytes and their jobs.
//
// The file the running program was loaded from, once it is named, is never
// created over, opened for writing or deleted (nor is a link of the host's
// that leads to it), whatever name leads to it (a link, another spelling, an
// absolute path): it is told by its device and inode, and refused with
// "access denied". A rename onto it fails as onto any name that exists.
//
// A program replaces a file as the viewer's T does: open the name and ask
// whether it is a device; if it is, write it directly; if not, make NAME.$$$
// new, write it, delete NAME and rename NAME.$$$ to NAME. On the host's names the
// careful editor's rules (base/safe_write.hpp) come out of that one
// sequence: a name that must not be renamed over (a symbolic link, a file
// with a second name, a device or FIFO) is opened as a device, whose handle
// writes it by those rules when it is closed after a write; and a rename
// onto the name of the file just deleted gives the new file the old one's
// mode and owner, on either kind of names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/safe_write.hpp"
#include "viewer/core/platform.hpp"
#include "pc/model/dos_result.hpp"
#include "pc/model/downloads.hpp"
#include "pc/model/folder_names.hpp"
#include "pc/model/printers.hpp"
#include "pc/model/run_limits.hpp"
#include "pc/model/service_calls.hpp"

namespace folivex {

enum class FileNames { host, dos };

class DosFiles {
public:
    static constexpr FileHandle first_handle = 5;
    static constexpr FileHandle handle_limit = 20;
    // Bit 7 of the device information word: a character device.
    static constexpr std::uint16_t device_bit = 0x80;

    DosFiles(ServiceCalls&, PrinterPort&);
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;
    ~DosFiles();

    // Names are taken relative to this folder (the working directory when
    // empty).
    void set_folder(std::string folder);
    void set_names(FileNames names) { names_ = names; }
    void set_limits(const RunLimits& limits) { limits_ = limits; }
    // The working folder's entries by DOS name.
    const FolderNames& folder_names() const { return folder_names_; }
    // Every name but a printer's becomes a download to the port.
    void save_as_downloads(DownloadPort& port) { downloads_ = &port; }

    // The host file that the running program was loaded from; nothing is
    // protected when it cannot be found.
    void protect_program_file(const std::string& host_path);

    DosResult<FileHandle> create_file(const std::string& name);
    DosResult<FileHandle> create_new_file(const std::string& name);
    DosResult<FileHandle> open_file(const std::string& name);  // for reading and writing
    DosResult<std::uint16_t> write_file(FileHandle, std::span<const std::uint8_t>);
    // Fails (general failure) when the bytes did not all reach the file,
    // device or printer.
    DosResult<Done> close_file(FileHandle);
    DosResult<Done> delete_file(const std::string& name);
    DosResult<Done> rename_file(const std::string& from, const std::string& to);
    DosResult<std::uint16_t> device_info(FileHandle);
    // The name's full form (dos_names.hpp), or "path not found".
    DosResult<std::string> true_name(const std::string& name);


private:
    struct Printer {
        int number;
        std::vector<std::uint8_t> bytes;
    };
    // A download, gathered until the handle is closed.
    struct Download {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    // A file, open on a descriptor, as DOS has it.
    struct Opened {
        int fd;
        bool written = false;
        bool short_write = false;
    };
    // A host name written by the careful editor's rules: finished when the
    // handle is closed after a create or a write, untouched otherwise.
    struct Careful {
        SafeFile file;
        bool written = false;
        bool short_write = false;
    };
    using Target = std::variant<Printer, Download, Opened, Careful>;

    // Where a name leads on the host.
    struct Place;
    enum class Opening { open, create, create_new };
    std::optional<Place> place_of(const std::string& name);
    bool is_program_file(const struct stat&) const;
    // The folder of DOS names, opened at the first use; -1 when it cannot be.
    int folder();
    // The bytes of a write that still fit under a limit.
    static std::span<const std::uint8_t> room_for(std::span<const std::uint8_t>, std::uint64_t used,
                                                  std::uint64_t limit);
    DosResult<FileHandle> open_name(const std::string& name, Opening);
    DosResult<FileHandle> traced_open(const char* function, const std::string& name, Opening);
    DosResult<FileHandle> add(Target);
    Target* find(FileHandle);

    ServiceCalls& calls_;
    ServiceTrace& trace_;
    PrinterPort& printers_;
    std::string folder_;
    int folder_fd_ = -1;
    FolderNames folder_names_;
    FileNames names_ = FileNames::host;
    RunLimits limits_;
    // What the run has used of its limits.
    struct Used {
        std::uint64_t file_bytes = 0;
        std::uint32_t files_created = 0;
        std::uint64_t printer_bytes = 0;
        std::uint32_t print_jobs = 0;
    } used_;
    DownloadPort* downloads_ = nullptr;
    std::map<FileHandle, Target> handles_;
    struct FileId {
        dev_t device;
        ino_t inode;
    };
    std::optional<FileId> program_file_;
    // The regular file that the last delete removed, until the next open,
    // create or rename: its place in the folder, its mode and its owner.
    struct Deleted {
        std::string name;
        struct stat st;
    };
    std::optional<Deleted> deleted_;
};

}  // namespace folivex
