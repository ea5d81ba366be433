/*
 * Keeps a table from handles to open targets, each either a file being replaced or a printer.
 * Creating or opening adds an entry, writing looks it up, and closing removes it. A printer's
 * bytes gather in memory and go to the sink in one piece at the close, and a file is committed
 * then, so the close decides whether the output arrives.
 */
#include "pc/dos_files.hpp"

#include <algorithm>
#include <cctype>

namespace folivex {

DosFiles::DosFiles(std::string folder, PrinterSink printers)
    : folder_(std::move(folder)), printers_(std::move(printers)) {}

// Returns 0 for a name that is no printer. Case and one final colon do not matter: "lpt1:" gives
// 1. The cast to unsigned char is needed because toupper is undefined for negative values.
int DosFiles::printer_of(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!upper.empty() && upper.back() == ':') upper.pop_back();
    if (upper == "LPT1" || upper == "PRN") return 1;
    if (upper == "LPT2") return 2;
    return 0;
}

std::string DosFiles::path_of(const std::string& name) const {
    // An absolute path, or any name when no folder is set, is used as it stands.
    if (folder_.empty() || name.starts_with('/')) return name;
    return folder_ + '/' + name;
}

std::optional<FileHandle> DosFiles::add(std::variant<ReplacingFile, Printer> target) {
    FileHandle handle = next_++;
    handles_.emplace(handle, std::move(target));
    return handle;
}

std::optional<FileHandle> DosFiles::create(const std::string& name) {
    // Tested before the path is built, so a printer name does not touch the folder.
    if (int printer = printer_of(name)) return add(Printer{printer, {}});
    std::string why;
    auto file = ReplacingFile::begin(path_of(name), why);
    if (!file) return std::nullopt;
    return add(std::move(*file));
}

std::optional<FileHandle> DosFiles::open(const std::string& name) {
    if (int printer = printer_of(name)) return add(Printer{printer, {}});
    std::string why;
    auto file = ReplacingFile::begin(path_of(name), why, true);
    if (!file) return std::nullopt;
    return add(std::move(*file));
}

std::optional<std::uint16_t> DosFiles::write(FileHandle handle, std::span<const std::uint8_t> bytes) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return std::nullopt;
    if (auto* printer = std::get_if<Printer>(&it->second)) {
        printer->bytes.insert(printer->bytes.end(), bytes.begin(), bytes.end());
        return static_cast<std::uint16_t>(bytes.size());
    }
    return static_cast<std::uint16_t>(std::get<ReplacingFile>(it->second).write(bytes));
}

bool DosFiles::close(FileHandle handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return false;
    auto target = std::move(it->second);
    // The entry goes before the sink or the commit runs, so the handle is closed even when they
    // fail.
    handles_.erase(it);
    // Without a sink the close of a printer reports failure.
    if (auto* printer = std::get_if<Printer>(&target))
        return printers_ ? printers_(printer->number, printer->bytes) : false;
    return !std::get<ReplacingFile>(target).commit();
}

}  // namespace folivex
