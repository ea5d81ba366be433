// folivex extract: the text of a document executable, byte for byte as the
// viewer's T command writes it, or as UTF-8 with LF line ends.
#include <cstdio>

#include "cli/command.hpp"
#include "document/atomic_write.hpp"
#include "document/open_document.hpp"
#include "document/text_import.hpp"

namespace folivex::cli {

namespace {

int extract(const Arguments& args) {
    std::string input;
    std::string output;
    bool utf8 = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return fail("-o needs a file name");
            output = args[++i];
        } else if (a == "--utf8") {
            utf8 = true;
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (!input.empty()) {
            return fail("more than one executable given");
        } else {
            input = a;
        }
    }
    if (input.empty()) return fail("extract needs a document executable");
    auto read = read_document_executable(input);
    if (!read) return fail(read.error);

    const auto& text = read.value->package.text;
    std::vector<std::uint8_t> bytes = text;
    if (utf8) {
        std::string converted = text_to_utf8(text);
        bytes.assign(converted.begin(), converted.end());
    }
    if (!output.empty()) {
        if (auto why = write_file_atomically(output, bytes)) return fail(*why);
        return 0;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout))
        return fail("cannot write the text to the standard output");
    return 0;
}

const bool registered =
    register_subcommand({"extract", "extract FILE.EXE [-o OUT] [--utf8]", extract});

}  // namespace

}  // namespace folivex::cli
