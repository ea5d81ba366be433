// folivex info: what a document executable carries.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/command.hpp"
#include "document/open_document.hpp"
#include "base/code_page_437.hpp"
#include "document/image_layout.hpp"
#include "document/make_package.hpp"
#include "base/safe_write.hpp"

namespace folivex::cli {

namespace {

// One region a line: first and last byte as file offsets and as addresses
// in the program's segment, the size and the name.
std::string layout_map(const DocumentPackage& package) {
    std::string out = "file       address    size  contents\n";
    char line[128];
    for (const auto& region : executable_map(package)) {
        // The last byte is inclusive: offset 20h and size 10h end at 2Fh. A region must hold at
        // least one byte, or the subtraction goes one below its start.
        std::size_t last = region.offset + region.size - 1;
        char address[16] = "";
        // The byte just after the MZ header lies at image_start, so this difference turns a file
        // offset into an address. A region inside the header keeps an empty address, which the
        // format pads to nine columns.
        std::size_t to_address = image_start - mz_header_size;
        if (region.offset >= mz_header_size)
            std::snprintf(address, sizeof address, "%04zX-%04zX", region.offset + to_address,
                          last + to_address);
        // The name is printed by its length and needs no ending zero. A line longer than the
        // buffer would be cut and lose its line end.
        std::snprintf(line, sizeof line, "%04zX-%04zX  %-9s %6zu  %.*s\n", region.offset, last,
                      address, region.size, static_cast<int>(region.name.size()),
                      region.name.data());
        out += line;
    }
    // What the real-mode viewer's code takes of its two regions.
    out += "\ncode       address    used  free  region\n";
    for (const auto& region : code_regions) {
        // Free is what the region's size leaves over: 900 used of 1024 gives 124.
        std::snprintf(line, sizeof line, "           %04X-%04X %5u %5u  %.*s\n", region.address,
                      region.address + region.size - 1, region.used, region.size - region.used,
                      static_cast<int>(region.name.size()), region.name.data());
        out += line;
    }
    return out;
}

int info(const std::string& path, bool map) {
    auto read = read_document_executable(path);
    if (!read) return fail(read.error);
    // A reference into read, which therefore has to live until the report is built.
    const DocumentPackage& package = read.value->package;
    // The file ends with the line table.
    std::size_t file_size = file_offset_of(package.package_end());

    std::string out;
    out += "title      " + glyphs_utf8(title_text(package.title_line)) + "\n";
    char line[96];
    std::snprintf(line, sizeof line, "attribute  %02X\n", package.initial_attribute);
    out += line;
    out += "text       " + std::to_string(package.text.size()) + " bytes\n";
    // The line table has one entry more than there are lines: 26 entries are told as 25 lines.
    out += "lines      " + std::to_string(package.line_entries() - 1) + "\n";
    out += "file       " + std::to_string(file_size) + " bytes\n";
    // Three outcomes: no value when the notice cannot be picked out of the banner, an empty list
    // when there is none, or its lines.
    auto notice = banner_notice(read.value->banner);
    if (!notice) {
        out += "notice     (the banner is laid out in another way)\n";
    } else if (notice->empty()) {
        out += "notice     (none)\n";
    } else {
        // The label stands on the first line only; blanks of the same width keep the others in its
        // column.
        for (std::size_t i = 0; i < notice->size(); ++i)
            out += (i == 0 ? "notice     " : "           ") + glyphs_utf8((*notice)[i]) + "\n";
    }
    if (map) out += "\n" + layout_map(package);
    InputFiles inputs;
    inputs.add(path, "the executable");
    // The report is written in one piece from the string's own memory, so out must not change
    // before the call returns.
    if (auto written = write_file_safely("-", {reinterpret_cast<const std::uint8_t*>(out.data()), out.size()}, inputs);
        !written)
        return fail(written.error);
    return 0;
}

}  // namespace

Run define_info(CLI::App& app) {
    // CLI11 fills these after this function has returned, so they live on the heap and the
    // returned closure keeps them alive.
    auto path = std::make_shared<std::string>();
    auto map = std::make_shared<bool>(false);
    app.add_option("FILE.EXE", *path, "the document executable (- reads the standard input)")->required();
    app.add_flag("--map", *map, "also the file's layout, region by region, and the viewer's use of its code");
    return [path, map] { return info(*path, *map); };
}

}  // namespace folivex::cli
