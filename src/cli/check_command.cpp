// folivex check: every markup event of a text, one a line with its line and
// column (labels, colours, commands, the text they hide, sequences that do
// nothing), read as the viewer reads them. Exit status 1 when one of them
// is likely not meant (it does nothing but hide what it takes), 0 when
// none is, 2 for bad input.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "base/code_page_437.hpp"
#include "document/markup_scan.hpp"

namespace folivex::cli {

namespace {

constexpr int unlikely_status = 1;

std::string place(const MarkupEvent& e) { return std::to_string(e.line) + ":" + std::to_string(e.column); }

int check(DocumentArgument& document) {
    if (auto checked = document.check(); !checked) return fail(checked.error);
    auto package = document.open();
    if (!package) return fail(package.error);
    auto events = scan_markup(package.value->text);
    std::string out;
    bool unlikely = false;
    for (std::size_t k = 0; k < events.size(); ++k) {
        const MarkupEvent& e = events[k];
        out += place(e) + ": \"" + glyphs_utf8(e.text) + "\" " + e.escape.meaning;
        // What "~/O" hides: up to the "~/N" after it.
        if (e.text == "~/O") {
            std::size_t n = k + 1;
            while (n < events.size() && events[n].text != "~/N") ++n;
            out += n < events.size() ? ", up to " + place(events[n]) : ", to the end of the text";
        }
        if (e.escape.unlikely) {
            out += " (likely not meant)";
            unlikely = true;
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return unlikely ? unlikely_status : 0;
}

}  // namespace

Run define_check(CLI::App& app) {
    auto document = std::make_shared<DocumentArgument>();
    document->add_to(app, "DOCUMENT", false);
    return [document] { return check(*document); };
}

}  // namespace folivex::cli
