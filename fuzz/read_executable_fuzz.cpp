// libFuzzer entry point for reading a document executable: any bytes, as a
// file that a user names. What the reader accepts must be a sound package,
// must look like an MZ file to the check that tells executables from texts,
// and must come back unchanged when it is made into an executable again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "document/image.hpp"
#include "document/make_package.hpp"

namespace {

bool same(const folivex::DocumentExecutable& a, const folivex::DocumentExecutable& b) {
    return a.package.text == b.package.text && a.package.line_table == b.package.line_table &&
           a.package.title_line == b.package.title_line &&
           a.package.initial_attribute == b.package.initial_attribute && a.banner == b.banner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    auto read = folivex::read_executable(file);
    if (!read) return 0;
    if (!folivex::check_package(read.value->package)) __builtin_trap();
    if (!folivex::looks_like_mz(file)) __builtin_trap();  // it would be opened as a text

    // The builder refuses only a banner that TYPE would not stop at.
    auto made = folivex::make_executable(read.value->package, read.value->banner);
    if (!made) {
        if (read.value->banner.back() == 0x1A) __builtin_trap();
        return 0;
    }
    auto again = folivex::read_executable(*made.value);
    if (!again || !same(*again.value, *read.value)) __builtin_trap();
    return 0;
}
