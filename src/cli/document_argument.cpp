/*
 * Takes a subcommand's document from its command line to a package or an executable. add_to binds
 * the options to members and keeps the CLI11 app, because check and read later ask it which
 * options were really given. The order is add_to, the parse, check, then open or executable. Both
 * of these load a named file through read, which refuses options that do not fit an executable and
 * records whether the file was one. program builds on that record to choose the DOS name, so its
 * answer holds only once the file has been read.
 */
#include "cli/document_argument.hpp"

#include <CLI/CLI.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "cli/command.hpp"
#include "document/carried_document.hpp"
#include "base/code_page_437.hpp"
#include "document/image.hpp"
#include "document/markup_scan.hpp"
#include "document/text_encoding.hpp"
#include "pc/model/dos_names.hpp"

namespace folivex::cli {

namespace {

std::optional<std::uint8_t> parse_attribute(const std::string& s) {
    // The test comes before std::stoi because stoi would also take a sign, leading blanks or 0x,
    // and throws when it finds no digit. Two hex digits give 0 to 255, which fits the byte: "1F"
    // becomes 31.
    if (s.size() != 2 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    return static_cast<std::uint8_t>(std::stoi(s, nullptr, 16));
}

// The program's name in DOS's environment: the file's own name when it is a
// DOS name, in capitals, with .EXE for one made from a text.
std::string program_name(const std::string& path, bool made) {
    std::filesystem::path p(path);
    std::string name = made ? p.stem().string() + ".EXE" : p.filename().string();
    // The cast matters for bytes above 7Fh: std::toupper is undefined for a negative char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto dos = working_folder_name(name);
    // Only a name that comes back unchanged is kept. One that is refused or altered gives way to
    // the default name of ExecutableImage, so the program still has a name.
    return dos && *dos == name ? name : ExecutableImage{}.name;
}

// Whether the standard input brings a text: a pipe or a file, not a
// terminal or a device such as /dev/null.
bool text_piped_in() {
    struct stat st {};
    // A failed fstat, as with a closed standard input, counts as no text.
    return ::fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode));
}

// The options that only a text takes.
constexpr const char* text_options[] = {"--title", "--attribute", "--cp437", "--encoding", "--plain", "--replace"};

}  // namespace

void DocumentArgument::add_to(CLI::App& app, const char* what, bool with_engine) {
    app_ = &app;
    app.add_option(what, path,
                   text_only ? "the text to make a document of (- reads the standard input); the carried hint "
                               "sheet when none is given"
                             : "the document: a document executable, or a text packaged on the fly (- reads the "
                               "standard input); the carried hint sheet when none is given");
    app.add_flag("--guide", guide, "the guide to folivex's keys and markup, itself a folivex document");
    app.add_option("--title", title_, "the title of a text (default: its file's name)");
    app.add_option("--attribute", attribute_, "the initial colour of a text, two hex digits (default 1F)");
    app.add_flag("--cp437", text.code_page_437, "take a text as code page 437 even where it is valid UTF-8");
    app.add_option("--encoding", text.encoding,
                   "the text's encoding, any that iconv knows, such as latin1 or cp1252 (default: UTF-8, or code "
                   "page 437 when it is not UTF-8)");
    app.add_flag("--plain", text.plain, "take a text as it stands: no '~' in it is markup");
    app.add_flag("--replace", text.replace,
                 "put the nearest code page 437 character (or '?') in place of one the code page lacks");
    has_engine_ = with_engine;
    if (with_engine)
        app.add_option("--engine", engine_name_, "cpp (the C++ viewer, the default) or 8086 (the executable's own)");
}

Checked<Done> DocumentArgument::check() {
    // The title and the colour are read into strings of their own and moved to the text's options
    // only when given, so that open can tell "not given" from a value.
    if (app_->count("--title")) text.title = title_;
    if (app_->count("--attribute")) {
        auto attribute = parse_attribute(attribute_);
        if (!attribute) return Failure{"--attribute needs two hex digits, such as 1F"};
        text.attribute = *attribute;
    }
    if (guide && !path.empty()) return Failure{"--guide shows the guide: give no document with it"};
    // The guide refuses these two here. It has no path, so the loop further down refuses the other
    // text options for it.
    if (guide)
        for (const char* option : {"--title", "--attribute"})
            if (app_->count(option)) return Failure{std::string(option) + " is for a text; the guide carries its own"};
    if (app_->count("--cp437") && app_->count("--encoding"))
        return Failure{"--cp437 and --encoding both name the text's encoding: give one"};
    // A name for code page 437 is accepted without asking iconv.
    if (app_->count("--encoding") && !names_code_page_437(text.encoding) && !encoding_known(text.encoding))
        return Failure{"--encoding needs an encoding that iconv knows, such as latin1 (iconv -l lists them); " +
                       text.encoding + " is not one"};
    // As less does: a text piped in is the document when none is named.
    if (path.empty() && !guide && takes_piped_text && text_piped_in()) path = "-";
    // This has to follow the choice of a piped text: with one, path is "-" by now and --plain is
    // in order. --title and --attribute are not in the list, since the carried document takes
    // both.
    if (path.empty())
        for (const char* option : {"--cp437", "--encoding", "--plain", "--replace"})
            if (app_->count(option)) return Failure{std::string(option) + " is for a text: name one, or pipe one in"};
    // CLI11's count throws for an option that was never added, so has_engine_ is asked first.
    if (has_engine_ && app_->count("--engine")) {
        auto named = engine_named(engine_name_);
        if (!named) return Failure{"--engine needs cpp or 8086"};
        engine = *named;
    }
    return done();
}

void DocumentArgument::add_input(InputFiles& inputs) const {
    // Needs check to have run, so that a piped text is already named "-". The guide and the
    // carried document are read from no file and add nothing.
    if (!guide && !path.empty()) inputs.add(path, text_only ? "the text" : "the document");
}

Checked<std::vector<std::uint8_t>> DocumentArgument::read() const {
    using Result = Checked<std::vector<std::uint8_t>>;
    auto bytes = read_whole_file(path);
    // Set on each read, a failed one included, which leaves it false. The next line then hands
    // back both a failure and a text as they are.
    read_executable_ = bytes && looks_like_mz(*bytes.value);
    if (!read_executable_) return bytes;
    if (text_only)
        return Result::failure(path + " is a document executable already; folivex extract gives its text");
    // The first option found refuses the file. The name is made a std::string for the comparison
    // because == on two char pointers compares addresses.
    for (const char* option : text_options)
        if (app_ && app_->count(option) && !(title_for_executable && std::string(option) == "--title"))
            return Result::failure(std::string(option) + " is for a text; " + path +
                                   " is a document executable, which carries its own");
    return bytes;
}

void DocumentArgument::note_unlikely_markup(std::span<const std::uint8_t> text) const {
    // A few, then how many more: folivex check lists them all.
    constexpr std::size_t most_noted = 10;
    std::string name = path == "-" ? "the standard input" : path;
    std::size_t unlikely = 0;
    for (const MarkupEvent& e : scan_markup(text)) {
        if (!e.escape.unlikely) continue;
        // The count runs on past the limit so that the rest can be told: 13 such sequences give
        // ten notes and then "3 more".
        if (++unlikely <= most_noted)
            note(name + ": line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ": \"" +
                 glyphs_utf8(e.text) + "\" " + e.escape.meaning + "; --plain shows the text as it stands");
    }
    if (unlikely > most_noted)
        note(name + ": " + std::to_string(unlikely - most_noted) + " more such sequences; folivex check " +
             (path == "-" ? std::string("-") : path) + " lists them all");
}

Checked<DocumentPackage> DocumentArgument::package_of(std::span<const std::uint8_t> bytes) const {
    ImportReport report;
    auto package = package_text(bytes, path, text, &report);
    // The notes go out before the result is tested, so a text that could not be packaged still has
    // its report told.
    for (const auto& line : report_notes(path, report, note_acting_markup)) note(line);
    // The scan reads the package's text, not the bytes of the file.
    if (package && note_acting_markup) note_unlikely_markup(package.value->text);
    return package;
}

Checked<DocumentPackage> DocumentArgument::open() const {
    if (guide) return {guide_package(), {}};
    // The carried document needs no reading, but it takes the title and colour given on the
    // command line.
    if (path.empty()) return carried_package_with(text.title, text.attribute);
    auto bytes = read();
    if (!bytes) return bytes.failure();
    if (!looks_like_mz(*bytes.value)) return package_of(*bytes.value);
    auto read = document_executable_of(*bytes.value, path);
    if (!read) return read.failure();
    return {std::move(read.value->package), {}};
}

Checked<ExecutableImage> DocumentArgument::executable() const {
    Checked<DocumentPackage> package;
    std::span<const std::uint8_t> notice;  // the carried document's own; none for the guide and a text
    // A failure of open is kept in package and told below, together with one of package_of.
    if (guide || path.empty()) {
        package = open();
        if (!guide) notice = carried_file("notice.txt");
    } else {
        auto bytes = read();
        if (!bytes) return bytes.failure();
        // The file is passed on without being parsed as a document. program is called after read,
        // so "old.com" keeps its extension here, while a text "old.txt" becomes "OLD.EXE" at the
        // end.
        if (looks_like_mz(*bytes.value)) return {ExecutableImage{std::move(*bytes.value), program().name}, {}};
        package = package_of(*bytes.value);
    }
    if (!package) return package.failure();
    auto made = make_executable(*package.value, notice);
    if (!made) return made.failure();
    return {ExecutableImage{std::move(*made.value), program().name}, {}};
}

std::string DocumentArgument::host_file() const {
    // Empty means that there is no host file to protect; the standard input is named by its device
    // path.
    if (guide || path.empty()) return "";
    return path == "-" ? "/dev/stdin" : path;
}

DocumentArgument::Program DocumentArgument::program() const {
    Program program{ExecutableImage{}.name, host_file()};
    if (guide) program.name = "GUIDE.EXE";
    else if (!path.empty()) program.name = program_name(path, !read_executable_);
    return program;
}

void start_program(Machine& machine, const DocumentArgument& document) {
    // Call this after open or executable; before them an executable would be named as if it were
    // made from a text.
    auto program = document.program();
    machine.start_program(program.name, program.host_file);
}

}  // namespace folivex::cli
