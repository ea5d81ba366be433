// The files of one folder, reached only by their own names in it, the way
// the virtual PC writes on the host for a program that is not our own and
// for its printers: the folder is opened once as a descriptor, and a name
// in it is never followed through a symbolic link (a dangling one
// included), never a file with a second name elsewhere (a hard link), and
// never anything but a regular file. So no name in the folder, whoever put
// it there, leads outside.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/checked.hpp"

namespace folivex {

// The folder as a descriptor for the *at functions ("" is the working
// directory), or -1 with errno set.
int open_folder(const std::string& path);

// Opens NAME in the folder for reading and writing: an existing regular
// file with one name, or with `create` a new one (mode 0666 less the
// umask) when nothing has the name. Gives the descriptor, or -1 with errno:
// ELOOP for a symbolic link, EMLINK for a file with a second name, EISDIR
// for a folder, EINVAL for a device, FIFO or socket (none of which is
// opened, so none blocks or is changed). A file with other names is never
// shortened: what is found is checked before anything is changed.
int open_own_file(int folder, const std::string& name, bool create);

// Writes NAME in the folder as exactly these bytes, by open_own_file's
// rules, or fails with the reason, as in "cannot write LPT1.PRN: it is a
// symbolic link".
Checked<Done> write_own_file(int folder, const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace folivex
