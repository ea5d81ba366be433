// DOS file handles over the host's files and the machine's printers. A
// regular file is written through a temporary file that replaces the name
// only when the handle is closed with every byte written, so a failed write
// loses nothing; devices take their bytes directly: the printers LPT1 and
// LPT2 (PRN is LPT1), and a host name that is a device rather than a file.
// A printer that cannot be reached fails at create and open, as a name that
// cannot be created does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "document/atomic_write.hpp"
#include "frame/platform.hpp"

namespace folivex {

class DosFiles {
public:
    // Takes the bytes a printer (1 or 2) was sent, at the close of its
    // handle; false when the printer refused them.
    using PrinterSink = std::function<bool(int printer, std::span<const std::uint8_t>)>;
    // Whether a printer (1 or 2) can be reached, asked when its name is
    // created or opened; without one both printers are always there.
    using PrinterCheck = std::function<bool(int printer)>;

    // Names are taken relative to the folder.
    DosFiles(std::string folder, PrinterSink printers, PrinterCheck reachable = {});

    std::optional<FileHandle> create(const std::string& name);  // an existing file is replaced
    std::optional<FileHandle> open(const std::string& name);    // an existing file, not shortened
    std::optional<std::uint16_t> write(FileHandle, std::span<const std::uint8_t>);
    bool close(FileHandle);

    // The printer a name stands for, 1 or 2, or 0 for a file name.
    static int printer_of(const std::string& name);

private:
    struct Printer {
        int number;
        std::vector<std::uint8_t> bytes;
    };
    struct HostDevice {
        explicit HostDevice(int descriptor) : fd(descriptor) {}
        HostDevice(HostDevice&& other) noexcept : fd(other.fd), short_write(other.short_write) {
            other.fd = -1;
        }
        HostDevice& operator=(HostDevice&&) = delete;
        ~HostDevice();
        int fd;
        bool short_write = false;
    };
    using Target = std::variant<ReplacingFile, Printer, HostDevice>;
    std::optional<FileHandle> add(Target);
    std::optional<FileHandle> open_target(const std::string& name, bool keep_contents);
    std::string path_of(const std::string& name) const;

    std::string folder_;
    PrinterSink printers_;
    PrinterCheck reachable_;
    std::map<FileHandle, Target> handles_;
    FileHandle next_ = 5;  // DOS gives the first five handles to its own devices
};

}  // namespace folivex
