// folivex make: writes a document executable from a text, or from the
// carried hint sheet when no text is named.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "document/make_package.hpp"
#include "base/safe_write.hpp"
#include "document/text_import.hpp"

namespace folivex::cli {

namespace {

struct MakeOptions {
    DocumentArgument document;
    std::string output;
    std::string notice_path;
};

Checked<std::vector<std::uint8_t>> read_notice(const std::string& path, bool code_page_437) {
    using Result = Checked<std::vector<std::uint8_t>>;
    auto bytes = read_whole_file(path);
    if (!bytes) return bytes.failure();
    // Markup is off for a notice, whatever the document's own options say. --cp437, in contrast,
    // is handed in by the caller and holds for both texts.
    auto notice = import_text(*bytes.value, {.code_page_437 = code_page_437, .markup = false});
    if (!notice) return Result::failure(path + ": " + notice.error);
    return notice;
}

int make(MakeOptions& o, const CLI::App& app) {
    // A notice read from the standard input leaves it to the notice.
    if (o.notice_path == "-") o.document.takes_piped_text = false;
    // check is where a piped text becomes the document, so takes_piped_text has to be settled
    // before it. With --notice - and no TEXT, the carried hint sheet is made.
    if (auto checked = o.document.check(); !checked) return fail(checked.error);
    const DocumentArgument& document = o.document;
    if (o.output.empty()) return fail("make needs -o OUT.EXE, the executable to write");
    InputFiles inputs;
    document.add_input(inputs);
    // Asks whether the option was given, not whether its value is empty, so an empty name is still
    // treated as a file to read.
    if (app.count("--notice")) inputs.add(o.notice_path, "the notice");
    // Done before anything is read, so an output refused here costs no work and leaves no notes of
    // an import.
    if (auto checked = inputs.check_output(o.output); !checked) return fail(checked.error);

    Checked<DocumentPackage> package = document.open();
    if (!package) return fail(package.error);

    // Stays empty for a text or the guide without --notice. The carried sheet brings its own
    // notice, and a given one takes its place.
    std::vector<std::uint8_t> notice;
    if (app.count("--notice")) {
        auto read = read_notice(o.notice_path, document.text.code_page_437);
        if (!read) return fail(read.error);
        notice = std::move(*read.value);
    } else if (document.path.empty() && !document.guide) {
        auto carried = carried_file("notice.txt");
        notice.assign(carried.begin(), carried.end());
    }
    auto executable = make_executable(*package.value, notice);
    if (!executable) return fail(executable.error);
    if (auto written = write_file_safely(o.output, *executable.value, inputs); !written) return fail(written.error);
    // Only a note, after the file is written: the status stays 0. It goes to stderr, so it does
    // not mix with an executable sent to the standard output.
    if (type_stops_before_banner(*executable.value))
        note("note: the header of " + o.output + " holds a 1Ah byte, so DOS's TYPE stops before the banner");
    return 0;
}

}  // namespace

Run define_make(CLI::App& app) {
    auto o = std::make_shared<MakeOptions>();
    o->document.note_acting_markup = true;
    o->document.text_only = true;
    o->document.add_to(app, "TEXT", false);
    app.add_option("-o,--output", o->output, "the executable to write (- for the standard output)");
    app.add_option("--notice", o->notice_path,
                   "a file with the owner's notice for the banner: at most 258 bytes once its lines end in CR LF");
    // The closure shares the options but only refers to app, which must outlive it: make asks app
    // whether --notice was given.
    return [o, &app] { return make(*o, app); };
}

}  // namespace folivex::cli
