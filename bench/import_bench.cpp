// What turning a text into a document's package costs: the largest document
// (the hint sheet's lines over and over, all ASCII) as UTF-8, beside its
// twin in glyphs beyond ASCII, each letter made the glyph of the code page's
// upper half at its byte + 80h (capitals the line-drawing glyphs, small
// letters Greek and mathematical ones): the conversion to code page 437 and
// the package made from it, as `make`, `play` and `view` do for a text. The
// fastest of several rounds. Prints figures and asserts nothing about time.
//
//   build/import_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_documents.hpp"
#include "bench_table.hpp"
#include "document/make_package.hpp"
#include "base/code_page_437.hpp"
#include "document/text_import.hpp"

using namespace folivex;

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Microseconds for one conversion and package, the fastest of the rounds.
double convert_us(const std::string& utf8) {
    using Clock = std::chrono::steady_clock;
    double best = 1e30;
    for (int round = 0; round < 200; ++round) {
        auto start = Clock::now();
        auto text = import_text(bytes_of(utf8));
        if (!text) {
            std::fprintf(stderr, "the text did not convert: %s\n", text.error.c_str());
            std::exit(1);
        }
        auto made = make_package(std::move(*text.value), "Benchmark", 0x1F);
        double took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (!made) {
            std::fprintf(stderr, "no package: %s\n", made.error.c_str());
            std::exit(1);
        }
        best = std::min(best, took);
    }
    return best;
}

}  // namespace

int main() {
    std::string ascii_cp437 = bench::largest_hint_sheet(), glyph_cp437 = ascii_cp437;
    for (char& c : glyph_cp437)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) c = static_cast<char>(c | 0x80);
    std::string ascii = text_to_utf8(bytes_of(ascii_cp437)), glyphs = text_to_utf8(bytes_of(glyph_cp437));
    double characters = static_cast<double>(ascii_cp437.size());
    std::printf("The largest document: %zu characters in %zu lines.\n\n", ascii_cp437.size(),
                static_cast<std::size_t>(std::count(ascii_cp437.begin(), ascii_cp437.end(), '\n')));

    double ascii_us = convert_us(ascii), glyphs_us = convert_us(glyphs);
    bench::Table table({"text to package", "bytes of UTF-8", "time, us", "ns a character"});
    table.row({"the largest document, ASCII", std::to_string(ascii.size()), bench::number(ascii_us, 0),
               bench::number(ascii_us * 1000 / characters, 2)});
    table.row({"its twin in glyphs beyond ASCII", std::to_string(glyphs.size()), bench::number(glyphs_us, 0),
               bench::number(glyphs_us * 1000 / characters, 2)});
    table.row({"the twin against the ASCII text", "", bench::number(glyphs_us / ascii_us, 2), ""});
    table.print();
    return 0;
}
