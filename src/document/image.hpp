// The document executable: making its bytes from a package, a banner and the
// viewer's part, and reading a package back out of one, whoever built it.
// image_layout.hpp says where everything stands.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/image_layout.hpp"
#include "base/checked.hpp"

namespace folivex {

// The banner that DOS's TYPE shows, addresses 10Eh to 292h, its last byte 1Ah.
using Banner = std::array<std::uint8_t, banner_size>;

inline constexpr std::string_view banner_first_line = "Folivex Conversion utility. Vers 2.06";
inline constexpr std::string_view banner_last_line =
    "enter the name of the file from the DOS prompt.";

// The banner: the first line, the maker line, the owner's notice (code page
// 437 lines, each ended by CR LF), a lone LF and the last line, each line but
// the lone LF ended by CR LF. A shorter banner ends early with a 1Ah of its
// own and zero bytes up to the final 1Ah. Refuses a notice that does not fit
// or that holds a 1Ah, which would end TYPE's showing early.
Checked<Banner> make_banner(std::string_view maker_line, std::span<const std::uint8_t> notice);

// The notice lines of a banner laid out as make_banner lays it out, each
// without its CR LF; nothing when the banner has another shape.
std::optional<std::vector<std::string>> banner_notice(const Banner&);

// The whole file: MZ header, the viewer's part with the package's title,
// attribute and parameter words and the banner in their places, then the
// text and the line table. Refuses a package that breaks its invariants.
Checked<std::vector<std::uint8_t>> make_executable(const DocumentPackage&, const Banner&);

// The same with the banner of this build: its maker line and the owner's
// notice given (code page 437 lines, each ended by CR LF).
Checked<std::vector<std::uint8_t>> make_executable(const DocumentPackage&,
                                                   std::span<const std::uint8_t> notice);

// Whether DOS's TYPE stops before the banner of a made file: the header's
// length words (or anything before the banner) can hold a 1Ah byte.
bool type_stops_before_banner(std::span<const std::uint8_t> file);

// The file's layout for a package, region by region in file order: the
// header, the viewer's part item by item, the text and the line table.
struct FileRegion {
    std::size_t offset;
    std::size_t size;
    std::string_view name;
};
std::vector<FileRegion> executable_map(const DocumentPackage&);

struct DocumentExecutable {
    DocumentPackage package;
    Banner banner;
};

// Whether the bytes begin like an MZ file: the signature and, among the
// header's first 28 bytes, the zero bytes that no text holds.
bool looks_like_mz(std::span<const std::uint8_t> file);

// Reads a document executable. Refuses with one line: "not a document
// executable: ..." for a file of another layout, "damaged: ..." for one whose
// header, sizes, parameter words or line table do not agree.
Checked<DocumentExecutable> read_executable(std::span<const std::uint8_t> file);

}  // namespace folivex
