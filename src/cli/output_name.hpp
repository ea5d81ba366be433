// What an output's name says about its format: the extension after the last
// dot of its last part, in lower case, or nothing when the name has none.
// A name whose extension says another format than the one written gets a
// note (the file is still written as asked).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace folivex::cli {

std::string extension_of(const std::string& path);

// Notes "PATH: the name says .EXT, but the file is WHAT" when the name's
// extension is that of a known format and none of `fitting`.
void note_other_extension(const std::string& path, std::initializer_list<std::string_view> fitting,
                          std::string_view what);

}  // namespace folivex::cli
