// Figures for the text search: the time of one search over the carried hint
// sheet and over the largest document that fits the segment, for a text that
// is nowhere (every byte scanned once) and for one that only the wrapped
// part reaches from the last page. Prints the figures; asserts nothing.
//
//   build/search_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_documents.hpp"
#include "bench_table.hpp"
#include "document/carried_document.hpp"
#include "document/make_package.hpp"
#include "pc/headless/virtual_pc.hpp"
#include "viewer/prompts/text_search.hpp"

using namespace folivex;

namespace {

// The largest document, with a marker in line 0.
DocumentPackage largest_document() {
    std::string text = bench::largest_hint_sheet("MARKER line zero");
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                             "Largest", 0x1F);
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error.c_str());
        std::exit(1);
    }
    return *made.value;
}

// One search from top_line, in batches of ten for a fifth of a second: the
// time of one in the fastest batch, and the bytes its scans pass over.
void measure(bench::Table& table, const char* what, const DocumentPackage& package, const std::string& wanted,
             std::int16_t top_line) {
    VirtualPc pc;
    Viewer v(pc, package);
    std::int16_t found = -1;
    auto once = [&] {
        v.view.top_line = top_line;
        v.view.column_offset = 0;
        std::memset(v.search_field.text(), 0, v.search_field.max_length);
        std::memcpy(v.search_field.text(), wanted.data(), wanted.size());
        run_search(v);
        found = v.view.top_line;
    };
    once();
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    double best = 1e30;
    while (clock::now() - start < std::chrono::milliseconds(200)) {
        auto batch = clock::now();
        for (int i = 0; i < 10; ++i) once();
        best = std::min(best, std::chrono::duration<double>(clock::now() - batch).count() / 10);
    }
    // The bytes the scans pass over: from the top line to the end of the
    // text, then, wrapped, from line 0 to the end of the line found.
    const auto& lines = package.line_table;
    std::size_t scanned = lines.back() - lines[static_cast<std::size_t>(top_line)];
    if (found < top_line) scanned += lines[static_cast<std::size_t>(found) + 1];
    table.row({what, std::to_string(package.text.size()), std::to_string(top_line), std::to_string(found),
               std::to_string(scanned), bench::number(best * 1e6, 1),
               bench::number(best * 1e9 / static_cast<double>(scanned), 2)});
}

}  // namespace

int main() {
    const DocumentPackage& sheet = carried_package();
    DocumentPackage largest = largest_document();
    auto last_page = [](const DocumentPackage& p) {
        return static_cast<std::int16_t>(p.line_entries() - 24);
    };
    bench::Table table({"one search", "text, bytes", "from line", "found at line", "bytes scanned", "time, us",
                        "ns a byte"});
    measure(table, "hint sheet, absent text", sheet, "zqxj", 0);
    measure(table, "hint sheet, text only in line 2, from the last page", sheet, "k a r r o w", last_page(sheet));
    measure(table, "largest document, absent text", largest, "zqxj", 0);
    measure(table, "largest document, text only in line 0, from the last page", largest, "marker",
            last_page(largest));

    // The matcher tries every starting byte and compares up to the text's
    // length there: a document of one repeated letter and a 63-byte text that
    // differs only in its last byte is its costliest case.
    std::string same(700, 'a');
    std::string text;
    while (text.size() + same.size() + 2 + 2 * 100 < 0xFFF0 - 0x1768 - 800) text += same + "\r\n";
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                             "Worst", 0x1F);
    measure(table, "one letter throughout, a 63-byte text that misses at its end", *made.value,
            std::string(62, 'a') + "b", 0);
    table.print();
    return 0;
}
