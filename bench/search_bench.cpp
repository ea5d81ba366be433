// Figures for the text search: the time of one search over the carried hint
// sheet and over the largest document that fits the segment, for a text that
// is nowhere (every byte scanned once) and for one that only the wrapped
// part reaches from the last page. Prints the figures; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/carried_document.hpp"
#include "document/make_package.hpp"
#include "pc/headless/virtual_pc.hpp"
#include "prompts/text_search.hpp"

using namespace folivex;

namespace {

// The hint sheet's lines over and over, with a marker in line 0, up to the
// largest text whose package still fits below the limit.
DocumentPackage largest_document() {
    auto sheet = carried_file("hint_sheet.txt");
    std::string lines(sheet.begin(), sheet.end());
    std::string text = "MARKER line zero\r\n";
    std::size_t at = 0;
    for (;;) {
        std::size_t end = lines.find('\n', at) + 1;
        std::string line = lines.substr(at, end - at);
        at = end == lines.size() ? 0 : end;
        std::string longer = text + line;
        auto lf = static_cast<std::size_t>(std::count(longer.begin(), longer.end(), '\n'));
        if (text_address + longer.size() + 2 * (lf + 1) > package_limit) break;
        text = std::move(longer);
    }
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                             "Largest", 0x1F);
    if (!made) {
        std::fprintf(stderr, "%s\n", made.error.c_str());
        std::exit(1);
    }
    return *made.value;
}

// One search from top_line, repeated until a fifth of a second has passed.
void measure(const char* what, const DocumentPackage& package, const std::string& wanted,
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
    long runs = 0;
    auto start = clock::now();
    std::chrono::duration<double> spent{};
    while (spent.count() < 0.2) {
        for (int i = 0; i < 10; ++i) once();
        runs += 10;
        spent = clock::now() - start;
    }
    double per_search = spent.count() / static_cast<double>(runs);
    // The bytes the scans pass over: from the top line to the end of the
    // text, then, wrapped, from line 0 to the end of the line found.
    const auto& table = package.line_table;
    std::size_t scanned = table.back() - table[static_cast<std::size_t>(top_line)];
    if (found < top_line) scanned += table[static_cast<std::size_t>(found) + 1];
    std::printf("%-58s %6zu bytes %5u lines  top %5d -> %5d  %6zu scanned  %9.1f us  %6.2f ns/byte\n",
                what, package.text.size(), package.line_entries() - 1u, top_line, found, scanned,
                per_search * 1e6, per_search * 1e9 / static_cast<double>(scanned));
}

}  // namespace

int main() {
    const DocumentPackage& sheet = carried_package();
    DocumentPackage largest = largest_document();
    auto last_page = [](const DocumentPackage& p) {
        return static_cast<std::int16_t>(p.line_entries() - 24);
    };
    measure("hint sheet, absent text", sheet, "zqxj", 0);
    measure("hint sheet, text only in line 2, from the last page", sheet, "k a r r o w", last_page(sheet));
    measure("largest document, absent text", largest, "zqxj", 0);
    measure("largest document, text only in line 0, from the last page", largest, "marker",
            last_page(largest));

    // The matcher tries every starting byte and compares up to the text's
    // length there: a document of one repeated letter and a 63-byte text that
    // differs only in its last byte is its costliest case.
    std::string same(700, 'a');
    std::string text;
    while (text.size() + same.size() + 2 + 2 * 100 < 0xFFF0 - 0x1768 - 800) text += same + "\r\n";
    auto made = make_package({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                             "Worst", 0x1F);
    measure("one letter throughout, 63-byte text that misses at its end", *made.value,
            std::string(62, 'a') + "b", 0);
    return 0;
}
