#include "cli/output_name.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "cli/command.hpp"

namespace folivex::cli {

std::string extension_of(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

void note_other_extension(const std::string& path, std::initializer_list<std::string_view> fitting,
                          std::string_view what) {
    // Only an extension that names a format of its own says another one:
    // OUT.DAT or notes.v2 is a name, not a claim.
    static constexpr std::string_view formats[] = {"png", "gif", "ans", "bin", "html", "htm", "txt", "exe",
                                                   "com", "jpg", "jpeg", "webp", "svg", "pdf", "md"};
    std::string extension = extension_of(path);
    if (std::find(std::begin(formats), std::end(formats), extension) == std::end(formats) ||
        std::find(fitting.begin(), fitting.end(), extension) != fitting.end())
        return;
    note(path + ": the name says ." + extension + ", but the file is " + std::string(what));
}

}  // namespace folivex::cli
