// folivex html: a document as one web page that shows it as the PC did,
// with every key working, in any modern browser and offline. The document
// is an executable, a text packaged on the fly (as play packages it) or,
// when none is named, the carried hint sheet. Exit status 0, or 2 with one
// line on stderr.
#include <string>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "document/atomic_write.hpp"
#include "document/image.hpp"
#include "pc/web/html_page.hpp"

namespace folivex::cli {

namespace {

int html(const Arguments& args) {
    DocumentArgument document;
    std::string out_path;
    ArgumentReader reader(args);
    while (const std::string* argument = reader.next()) {
        const std::string& a = *argument;
        if (a == "-o") {
            const std::string* v = reader.next();
            if (!v || v->empty()) return fail("-o needs a file name");
            out_path = *v;
        } else if (a != "--engine" && document.take_option(a, reader)) {
            if (!document.error.empty()) return fail(document.error);
        } else if (auto error = document.take_path(a, "document")) {
            return fail(*error);
        }
    }
    if (out_path.empty()) return fail("html needs -o and the page's file name");

    auto executable = document.executable();
    if (!executable) return fail(executable.error);
    // An MZ file that is no document would make a page that shows nothing.
    auto read = read_executable(executable.value->file);
    if (!read) return fail(document.path + ": " + read.error);
    std::string title = document.text.title ? *document.text.title : title_of(read.value->package);

    auto page = html_page(built_page_parts(), executable.value->file, title);
    if (!page) return fail(page.error);
    const std::string& bytes = *page.value;
    if (auto error = write_file_atomically(
            out_path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}))
        return fail(*error);
    return 0;
}

const bool registered = register_subcommand(
    {"html", "html [DOCUMENT] [--title T] [--attribute HH] [--cp437] -o PAGE.html", html});

}  // namespace

}  // namespace folivex::cli
