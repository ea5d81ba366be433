// folivex html: a document as one web page that shows it as the PC did,
// with every key working, in any modern browser and offline. The document
// is an executable, a text packaged on the fly (as play packages it) or,
// when none is named, the carried hint sheet. Exit status 0, or 2 with one
// line on stderr.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/command.hpp"
#include "cli/output_name.hpp"
#include "cli/document_argument.hpp"
#include "base/code_page_437.hpp"
#include "document/image.hpp"
#include "document/make_package.hpp"
#include "base/safe_write.hpp"
#include "pc/web/html_page.hpp"

namespace folivex::cli {

namespace {

struct HtmlOptions {
    DocumentArgument document;
    std::string out_path;
};

int html(HtmlOptions& o) {
    if (auto checked = o.document.check(); !checked) return fail(checked.error);
    if (o.out_path.empty()) return fail("html needs -o and the page's file name");
    InputFiles inputs;
    o.document.add_input(inputs);
    if (auto checked = inputs.check_output(o.out_path); !checked) return fail(checked.error);
    note_other_extension(o.out_path, {"html", "htm"}, "a web page");
    auto executable = o.document.executable();
    if (!executable) return fail(executable.error);
    // An MZ file that is no document would make a page that shows nothing.
    auto read = read_executable(executable.value->file);
    if (!read) return fail(o.document.path + ": " + read.error);
    // The page's title: the one given, or the document's own.
    std::string title = o.document.text.title ? *o.document.text.title
                                              : glyphs_utf8(title_text(read.value->package.title_line));
    auto page = html_page(built_page_parts(), executable.value->file, title);
    if (!page) return fail(page.error);
    const std::string& bytes = *page.value;
    if (auto written = write_file_safely(o.out_path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), inputs);
        !written)
        return fail(written.error);
    return 0;
}

}  // namespace

Run define_html(CLI::App& app) {
    auto o = std::make_shared<HtmlOptions>();
    o->document.note_acting_markup = true;
    o->document.title_for_executable = true;  // the page's title, and a text's title row
    o->document.add_to(app, "DOCUMENT", false);
    app.add_option("-o,--output", o->out_path, "the page to write (.html)");
    return [o] { return html(*o); };
}

}  // namespace folivex::cli
