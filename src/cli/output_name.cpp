#include "cli/output_name.hpp"

#include <algorithm>
#include <cctype>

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
    std::string extension = extension_of(path);
    if (extension.empty() || std::find(fitting.begin(), fitting.end(), extension) != fitting.end()) return;
    note(path + ": the name says ." + extension + ", but the file is " + std::string(what));
}

}  // namespace folivex::cli
