// folivex make: writes a document executable from a text, or from the
// carried hint sheet when no text is named.
#include <algorithm>
#include <cstdio>

#include "cli/command.hpp"
#include "cli/document_argument.hpp"
#include "document/atomic_write.hpp"
#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "document/make_package.hpp"
#include "document/text_import.hpp"

namespace folivex::cli {

namespace {

// The carried hint sheet, with the title and attribute the options give.
Checked<DocumentPackage> carried_with(const TextOptions& options) {
    DocumentPackage package = carried_package();
    package.initial_attribute = options.attribute;
    if (options.title) {
        auto imported = import_title(*options.title);
        if (!imported) return Checked<DocumentPackage>::failure(imported.error);
        auto title_line = centred_title(*imported.value);
        if (!title_line) return Checked<DocumentPackage>::failure(title_line.error);
        package.title_line = *title_line.value;
    }
    return {std::move(package), {}};
}

Checked<std::vector<std::uint8_t>> read_notice(const std::string& path, bool code_page_437) {
    using Result = Checked<std::vector<std::uint8_t>>;
    auto bytes = read_whole_file(path);
    if (!bytes) return Result::failure(bytes.error);
    auto notice = import_text(*bytes.value, {.code_page_437 = code_page_437, .markup = false});
    if (!notice) return Result::failure(path + ": " + notice.error);
    return notice;
}

int make(const Arguments& args) {
    DocumentArgument document;
    std::string output;
    std::optional<std::string> notice_path;
    ArgumentReader reader(args);
    while (const std::string* argument = reader.next()) {
        const std::string& a = *argument;
        if (document.take_option(a, reader)) {
            if (!document.error.empty()) return fail(document.error);
        } else if (a == "-o") {
            auto v = reader.next();
            if (!v || v->empty()) return fail("-o needs the executable's file name");
            output = *v;
        } else if (a == "--notice") {
            auto v = reader.next();
            if (!v) return fail("--notice needs a file");
            notice_path = *v;
        } else if (auto error = document.take_path(a, "text")) {
            return fail(*error);
        }
    }
    if (output.empty()) return fail("make needs -o OUT.EXE, the executable to write");

    Checked<DocumentPackage> package = Checked<DocumentPackage>::failure("");
    if (document.path.empty()) {
        package = carried_with(document.text);
    } else {
        auto bytes = read_whole_file(document.path);
        if (bytes && looks_like_mz(*bytes.value))
            return fail(document.path + " is a document executable already; " +
                        "folivex extract gives its text");
        package = read_text_document(document.path, document.text);
    }
    if (!package) return fail(package.error);

    std::vector<std::uint8_t> notice;
    if (notice_path) {
        auto read = read_notice(*notice_path, document.text.code_page_437);
        if (!read) return fail(read.error);
        notice = std::move(*read.value);
    } else if (document.path.empty()) {
        auto carried = carried_file("notice.txt");
        notice.assign(carried.begin(), carried.end());
    }
    auto executable = make_executable(*package.value, notice);
    if (!executable) return fail(executable.error);
    if (auto why = write_file_atomically(output, *executable.value)) return fail(*why);

    // TYPE stops at the first 1Ah; the header's length words can hold one.
    const auto& file = *executable.value;
    auto banner_starts = file.begin() + static_cast<std::ptrdiff_t>(file_offset_of(banner_at));
    if (std::find(file.begin(), banner_starts, 0x1A) != banner_starts)
        std::fprintf(stderr,
                     "folivex: note: the header of %s holds a 1Ah byte, so DOS's TYPE stops "
                     "before the banner\n",
                     output.c_str());
    return 0;
}

const bool registered = register_subcommand(
    {"make", "make [TEXT] -o OUT.EXE [--title T] [--attribute HH] [--notice FILE] [--cp437]",
     make});

}  // namespace

}  // namespace folivex::cli
