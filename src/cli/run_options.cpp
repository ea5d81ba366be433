#include "cli/run_options.hpp"

#include <fstream>
#include <sstream>

namespace folivex::cli {

bool RunOptions::take_option(const std::string& option, ArgumentReader& reader) {
    if (document.take_option(option, reader)) {
        error = document.error;
        return true;
    }
    if (option == "--keys") {
        const std::string* v = reader.next();
        if (!v) error = "--keys needs a script";
        else script_text += ' ' + *v;
        return true;
    }
    if (option == "--keys-file") {
        const std::string* v = reader.next();
        if (!v) {
            error = "--keys-file needs a file";
            return true;
        }
        std::ifstream in(*v, std::ios::binary);
        if (!in) {
            error = "cannot open key script " + *v;
            return true;
        }
        std::stringstream s;
        s << in.rdbuf();
        script_text += ' ' + s.str();
        return true;
    }
    if (option == "--mode") {
        const std::string* v = reader.next();
        if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos ||
            v->size() > 3 || std::stoi(*v) > 255)
            error = "--mode needs a mode number from 0 to 255";
        else mode = static_cast<std::uint8_t>(std::stoi(*v));
        return true;
    }
    return false;
}

}  // namespace folivex::cli
