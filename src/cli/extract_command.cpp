// folivex extract: the text of a document executable, byte for byte as the
// viewer's T command writes it, or as UTF-8 with LF line ends.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli/command.hpp"
#include "document/open_document.hpp"
#include "base/code_page_437.hpp"
#include "base/safe_write.hpp"

namespace folivex::cli {

namespace {

struct ExtractOptions {
    std::string input;
    std::string output = "-";
    bool utf8 = false;
};

int extract(const ExtractOptions& o) {
    InputFiles inputs;
    inputs.add(o.input, "the executable");
    if (auto checked = inputs.check_output(o.output); !checked) return fail(checked.error);
    auto read = read_document_executable(o.input);
    if (!read) return fail(read.error);
    const auto& text = read.value->package.text;
    std::vector<std::uint8_t> bytes = text;
    if (o.utf8) {
        std::string converted = text_to_utf8(text);
        bytes.assign(converted.begin(), converted.end());
    }
    if (auto written = write_file_safely(o.output, bytes, inputs); !written) return fail(written.error);
    return 0;
}

}  // namespace

Run define_extract(CLI::App& app) {
    auto o = std::make_shared<ExtractOptions>();
    app.add_option("FILE.EXE", o->input, "the document executable (- reads the standard input)")->required();
    app.add_option("-o,--output", o->output, "the file to write (default: the standard output)");
    app.add_flag("--utf8", o->utf8, "the text as UTF-8 with LF line ends instead of its code page 437 bytes");
    return [o] { return extract(*o); };
}

}  // namespace folivex::cli
