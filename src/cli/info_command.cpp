// folivex info: what a document executable carries.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/command.hpp"
#include "document/open_document.hpp"
#include "document/code_page_437.hpp"
#include "document/image_layout.hpp"

namespace folivex::cli {

namespace {

std::string glyphs(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) out += glyph_utf8(b);
    return out;
}

// The title row's text: the shown 80 bytes without the zero bytes around it.
std::string title_of(const TitleLine& line) {
    std::string_view shown(reinterpret_cast<const char*>(line.data()), 80);
    auto first = shown.find_first_not_of('\0');
    if (first == std::string_view::npos) return "";
    auto last = shown.find_last_not_of('\0');
    return glyphs(shown.substr(first, last - first + 1));
}

// One region a line: first and last byte as file offsets and as addresses
// in the program's segment, the size and the name.
std::string layout_map(const DocumentPackage& package) {
    std::string out = "file       address    size  contents\n";
    char line[128];
    for (const auto& region : executable_map(package)) {
        std::size_t last = region.offset + region.size - 1;
        char address[16] = "";
        std::size_t to_address = image_start - mz_header_size;
        if (region.offset >= mz_header_size)
            std::snprintf(address, sizeof address, "%04zX-%04zX", region.offset + to_address,
                          last + to_address);
        std::snprintf(line, sizeof line, "%04zX-%04zX  %-9s %6zu  %.*s\n", region.offset, last,
                      address, region.size, static_cast<int>(region.name.size()),
                      region.name.data());
        out += line;
    }
    // What the real-mode viewer's code takes of its two regions.
    out += "\ncode       address    used  free  region\n";
    for (const auto& region : code_regions) {
        std::snprintf(line, sizeof line, "           %04X-%04X %5u %5u  %.*s\n", region.address,
                      region.address + region.size - 1, region.used, region.size - region.used,
                      static_cast<int>(region.name.size()), region.name.data());
        out += line;
    }
    return out;
}

int info(const Arguments& args) {
    std::string path;
    bool map = false;
    for (const auto& a : args) {
        if (a == "--map") map = true;
        else if (!a.empty() && a[0] == '-') return fail("unknown option " + a);
        else if (!path.empty()) return fail("more than one executable given");
        else path = a;
    }
    if (path.empty()) return fail("info needs a document executable");
    auto read = read_document_executable(path);
    if (!read) return fail(read.error);
    const DocumentPackage& package = read.value->package;
    std::error_code ec;
    auto file_size = std::filesystem::file_size(path, ec);

    std::string out;
    out += "title      " + title_of(package.title_line) + "\n";
    char line[96];
    std::snprintf(line, sizeof line, "attribute  %02X\n", package.initial_attribute);
    out += line;
    out += "text       " + std::to_string(package.text.size()) + " bytes\n";
    out += "lines      " + std::to_string(package.line_entries() - 1) + "\n";
    out += "file       " + std::to_string(file_size) + " bytes\n";
    auto notice = banner_notice(read.value->banner);
    if (!notice) {
        out += "notice     (the banner is laid out in another way)\n";
    } else if (notice->empty()) {
        out += "notice     (none)\n";
    } else {
        for (std::size_t i = 0; i < notice->size(); ++i)
            out += (i == 0 ? "notice     " : "           ") + glyphs((*notice)[i]) + "\n";
    }
    if (map) out += "\n" + layout_map(package);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const bool registered = register_subcommand({"info", "info FILE.EXE [--map]", info});

}  // namespace

}  // namespace folivex::cli
