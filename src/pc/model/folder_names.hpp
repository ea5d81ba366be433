// The entries of the working folder by their DOS names, for a program that
// names them without regard to case: for a name, the entry that matches it
// exactly, else the first in byte order that matches it without regard to
// case. The folder is read once and kept up to date with the changes the
// machine makes itself, so that a program that makes file after file does
// not read the whole folder for each; a change made by anyone else changes
// the folder's modification time, and the folder is read again. A time
// that may not have moved yet (less than a few seconds old: file systems
// keep it in steps of up to two seconds) is trusted only until it is that
// old, then the folder is read once more. What is found is a name only:
// every use of it checks the entry itself.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace folivex {

class FolderNames {
public:
    // The entry of the folder (a descriptor) that `name` matches.
    std::optional<std::string> find(int folder, const std::string& name);
    // The machine made or removed an entry, just after it looked for a
    // name (a change by anyone else in between is taken as its own).
    void added(int folder, const std::string& name);
    void removed(int folder, const std::string& name);
    // How often the folder has been read.
    std::uint64_t readings() const { return readings_; }

private:
    bool current(int folder) const;
    void read(int folder);
    void note_time(int folder);

    // Entries by their names in capitals, each set in byte order.
    std::map<std::string, std::set<std::string>> entries_;
    // The folder as last read or changed, and whether its time was old
    // enough then to be sure of.
    std::optional<struct stat> read_as_;
    bool settled_ = false;
    std::uint64_t readings_ = 0;
};

}  // namespace folivex
