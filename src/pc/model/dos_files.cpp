#include "pc/model/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <utility>

namespace folivex {

DosFiles::HostDevice::~HostDevice() {
    if (fd >= 0) ::close(fd);
}

DosFiles::DosFiles(std::string folder, PrinterSink printers, PrinterCheck reachable)
    : folder_(std::move(folder)), printers_(std::move(printers)), reachable_(std::move(reachable)) {}

int DosFiles::printer_of(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!upper.empty() && upper.back() == ':') upper.pop_back();
    if (upper == "LPT1" || upper == "PRN") return 1;
    if (upper == "LPT2") return 2;
    return 0;
}

std::string DosFiles::path_of(const std::string& name) const {
    if (folder_.empty() || name.starts_with('/')) return name;
    return folder_ + '/' + name;
}

std::optional<FileHandle> DosFiles::add(Target target) {
    FileHandle handle = next_++;
    handles_.emplace(handle, std::move(target));
    return handle;
}

std::optional<FileHandle> DosFiles::open_target(const std::string& name, bool keep_contents) {
    if (int printer = printer_of(name)) {
        if (reachable_ && !reachable_(printer)) return std::nullopt;
        return add(Printer{printer, {}});
    }
    std::string path = path_of(name);
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY);
        if (fd < 0) return std::nullopt;
        return add(HostDevice{fd});
    }
    std::string why;
    auto file = ReplacingFile::begin(path, why, keep_contents);
    if (!file) return std::nullopt;
    return add(std::move(*file));
}

std::optional<FileHandle> DosFiles::create(const std::string& name) { return open_target(name, false); }

std::optional<FileHandle> DosFiles::open(const std::string& name) { return open_target(name, true); }

std::optional<std::uint16_t> DosFiles::write(FileHandle handle, std::span<const std::uint8_t> bytes) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return std::nullopt;
    if (auto* printer = std::get_if<Printer>(&it->second)) {
        printer->bytes.insert(printer->bytes.end(), bytes.begin(), bytes.end());
        return static_cast<std::uint16_t>(bytes.size());
    }
    if (auto* device = std::get_if<HostDevice>(&it->second)) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(device->fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        device->short_write |= done < bytes.size();
        return static_cast<std::uint16_t>(done);
    }
    return static_cast<std::uint16_t>(std::get<ReplacingFile>(it->second).write(bytes));
}

bool DosFiles::close(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return false;
    auto target = std::move(it->second);
    handles_.erase(it);
    if (auto* printer = std::get_if<Printer>(&target))
        return printers_ ? printers_(printer->number, printer->bytes) : false;
    if (auto* device = std::get_if<HostDevice>(&target)) {
        int fd = std::exchange(device->fd, -1);
        return ::close(fd) == 0 && !device->short_write;
    }
    return !std::get<ReplacingFile>(target).commit();
}

}  // namespace folivex
