// File names as DOS takes them. The printers' names (LPT1, LPT2, and PRN
// for LPT1, in any case, with or without a colon) stand for the devices.
// A DOS name of the working folder is an 8.3 name (one to eight characters,
// then a dot and up to three more, of the characters DOS allows in names) on
// the current drive: no folder, no drive but an optional C:, no "." or
// "..", and none of DOS's device names. Untrusted code reaches the host's
// files through such names only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folivex {

// The printer a name stands for, 1 or 2, or 0 for any other name. As on
// DOS, a printer's name with an extension (LPT1.TXT) is the printer.
int printer_of(std::string_view name);

// The name in the working folder that a DOS name stands for (the name
// without its drive), or nothing when the name is not a DOS name of the
// working folder.
std::optional<std::string> working_folder_name(std::string_view name);

// A name's full form as DOS's truename (INT 21h 60h) gives it, on a machine
// whose one drive is C: and whose current folder is C:\: the drive, the
// folders from the root, the name; "\" or "/" between parts, "." and ".."
// taken away (".." at the root stays there), each part in capitals and cut
// to eight characters and an extension of three. Nothing for an empty name,
// another drive, or a full form longer than 127 characters.
std::optional<std::string> true_name(std::string_view name);

}  // namespace folivex
