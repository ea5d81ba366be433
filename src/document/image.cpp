/*
 * Builds a document executable from a package and reads one back. make_executable checks the
 * package, fills in the MZ header, lays down the viewer's part and then writes the package's
 * values over it. read_executable goes the other way, and its size checks keep the unchecked reads
 * after them in range. Both take the minimum extra paragraphs from header_figures, so writer and
 * reader agree. Line table entries are offsets into the text in a package but segment addresses in
 * the file, and each direction converts them by text_address.
 */
#include "document/image.hpp"

#include "document/carried_document.hpp"
#include "document/make_package.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace folivex {

namespace {

constexpr std::uint8_t end_of_file = 0x1A;  // TYPE stops here

constexpr std::size_t page_size = 512;
constexpr std::size_t paragraph_size = 16;
constexpr std::uint32_t segment_paragraphs = 0x1000;  // 64 KB

// The largest image a package allows, and the figures of its header: they
// all fit their 16-bit words.
constexpr std::size_t largest_image = package_limit - image_start;
constexpr std::size_t largest_file = mz_header_size + largest_image;
static_assert((largest_file + page_size - 1) / page_size <= 0xFFFF);
// Strictly greater, so that the minimum extra paragraphs in header_figures never come to zero.
static_assert(segment_paragraphs > (largest_image + paragraph_size - 1) / paragraph_size);

// The header words that every document executable holds: no relocation, the
// 64-byte header, all free memory, and stack and code in the prefix's
// segment (10h paragraphs below the image), entry at 100h.
struct HeaderWord {
    std::size_t offset;
    std::uint16_t value;
    const char* name;
};
// The rows stand in rising order of offset; read_executable relies on this when it stops at the
// first word that a short file lacks. The names appear in its refusals.
constexpr HeaderWord fixed_header_words[] = {
    {0x06, 0x0000, "number of relocation entries"},
    {0x08, 0x0004, "header size in paragraphs"},
    {0x0C, 0xFFFF, "maximum extra paragraphs"},
    {0x0E, 0xFFF0, "initial stack segment"},
    {0x10, 0xFFFE, "initial stack pointer"},
    {0x14, 0x0100, "initial instruction pointer"},
    {0x16, 0xFFF0, "initial code segment"},
    {0x18, 0x0040, "offset of the relocation table"},
    {0x1A, 0x0000, "overlay number"},
};
constexpr std::size_t last_page_bytes_at = 0x02;
constexpr std::size_t page_count_at = 0x04;
constexpr std::size_t minimum_extra_at = 0x0A;

// A last_page_bytes of 0 means that the last page is full, not that it is empty.
struct HeaderFigures {
    std::uint16_t last_page_bytes;
    std::uint16_t page_count;
    std::uint16_t minimum_extra;
};

// An image of 5747 bytes gives a file of 5811: 12 pages with 179 bytes in the last. It takes 360
// paragraphs, so 4096 - 360 = 3736 more are asked for, to fill the 64 KB segment. The casts lose
// nothing as long as image_size is at most largest_image.
HeaderFigures header_figures(std::size_t image_size) {
    std::size_t file_size = mz_header_size + image_size;
    std::size_t image_paragraphs = (image_size + paragraph_size - 1) / paragraph_size;
    return {static_cast<std::uint16_t>(file_size % page_size),
            static_cast<std::uint16_t>((file_size + page_size - 1) / page_size),
            static_cast<std::uint16_t>(segment_paragraphs - image_paragraphs)};
}

void put_byte(std::vector<std::uint8_t>& file, std::uint32_t address, std::uint8_t value) {
    file.at(file_offset_of(address)) = value;
}

// Low byte first, as the processor reads words. at() throws on an offset outside the file.
void put_word_at_offset(std::vector<std::uint8_t>& file, std::size_t offset, std::uint16_t value) {
    file.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    file.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void put_word(std::vector<std::uint8_t>& file, std::uint32_t address, std::uint16_t value) {
    put_word_at_offset(file, file_offset_of(address), value);
}

template <typename Bytes>
void put_bytes(std::vector<std::uint8_t>& file, std::uint32_t address, const Bytes& bytes) {
    std::size_t at = file_offset_of(address);
    // std::copy checks no bounds, so the whole range is checked before a byte is written.
    if (at + std::size(bytes) > file.size()) throw std::out_of_range("image write past its end");
    std::copy(std::begin(bytes), std::end(bytes), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Unchecked: the caller must know that offset + 1 lies inside the file.
std::uint16_t word_at_offset(std::span<const std::uint8_t> file, std::size_t offset) {
    return static_cast<std::uint16_t>(file[offset] | file[offset + 1] << 8);
}

std::string hex(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04Xh", static_cast<unsigned>(value));
    return buffer;
}

void append(std::vector<std::uint8_t>& out, std::string_view line) {
    out.insert(out.end(), line.begin(), line.end());
}

void append_line(std::vector<std::uint8_t>& out, std::string_view line) {
    append(out, line);
    out.push_back(CR);
    out.push_back(LF);
}

}  // namespace

// Builds the banner without the notice first, to learn how much room is left, and then inserts the
// notice at the place remembered in notice_at.
Checked<Banner> make_banner(std::string_view maker_line, std::span<const std::uint8_t> notice) {
    using Result = Checked<Banner>;
    // An empty notice is allowed. The size is tested before the last two bytes are looked at.
    if (!notice.empty() && (notice.size() < 2 || notice[notice.size() - 2] != CR ||
                            notice.back() != LF))
        return Result::failure("the notice's last line does not end in CR LF");
    if (std::find(notice.begin(), notice.end(), end_of_file) != notice.end())
        return Result::failure("the notice holds a 1Ah byte, which ends the banner for TYPE");

    std::vector<std::uint8_t> text;
    append_line(text, banner_first_line);
    append_line(text, maker_line);
    std::size_t notice_at = text.size();
    text.push_back(LF);
    append_line(text, banner_last_line);
    text.push_back(end_of_file);
    std::size_t fixed = text.size();
    if (fixed > banner_size)
        return Result::failure("the maker line is too long for the banner");
    // With this build's maker line of 39 characters the fixed parts take 131 bytes, which leaves
    // 258 for the notice and its line ends.
    std::size_t room = banner_size - fixed;
    if (notice.size() > room)
        return Result::failure("the notice takes " + std::to_string(notice.size()) +
                               " bytes with its line ends; the banner's 389 bytes leave room for " +
                               std::to_string(room));
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(notice_at), notice.begin(), notice.end());

    Banner banner{};
    std::copy(text.begin(), text.end(), banner.begin());
    // For a banner that fills all 389 bytes this is the 1Ah already there; a shorter one gets its
    // second here, after the zero bytes.
    banner.back() = end_of_file;
    return {banner, {}};
}

// Takes the bytes before the first 1Ah apart at each CR LF. The first and last lines must match
// this build's, but the maker line may be any, so banners with another maker line are read too.
std::optional<std::vector<std::string>> banner_notice(const Banner& banner) {
    auto end = std::find(banner.begin(), banner.end(), end_of_file);
    std::string text(banner.begin(), end);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t line_end = text.find("\r\n", at);
        if (line_end == std::string::npos) return std::nullopt;
        lines.push_back(text.substr(at, line_end - at));
        at = line_end + 2;
    }
    // The lone LF joins the last line: "\nenter the name ...".
    if (lines.size() < 3 || lines[0] != banner_first_line) return std::nullopt;
    if (lines.back() != "\n" + std::string(banner_last_line)) return std::nullopt;
    // Drops the first line, the maker line and the last line. A banner without a notice gives an
    // empty vector, which is not the same as nullopt.
    return std::vector<std::string>(lines.begin() + 2, lines.end() - 1);
}

Checked<std::vector<std::uint8_t>> make_executable(const DocumentPackage& package,
                                                   const Banner& banner) {
    using Result = Checked<std::vector<std::uint8_t>>;
    if (auto checked = check_package(package); !checked) return checked.failure();
    if (banner.back() != end_of_file) return Result::failure("the banner does not end in 1Ah");

    // check_package keeps the package's end at or below FFF0h, so every
    // figure below fits its word (see largest_image).
    std::uint32_t image_end = package.package_end();
    std::size_t image_size = image_end - image_start;
    // The size comes from the package alone, so the writes below fill the file exactly up to the
    // end of the line table.
    std::vector<std::uint8_t> file(mz_header_size + image_size, 0);

    HeaderFigures figures = header_figures(image_size);
    file[0] = 'M';
    file[1] = 'Z';
    put_word_at_offset(file, last_page_bytes_at, figures.last_page_bytes);
    put_word_at_offset(file, page_count_at, figures.page_count);
    put_word_at_offset(file, minimum_extra_at, figures.minimum_extra);
    for (const auto& word : fixed_header_words) put_word_at_offset(file, word.offset, word.value);

    // This must come before the writes below: it covers the whole viewer's part, and would put
    // back the empty banner and title and the zero parameter words.
    put_bytes(file, image_start, viewer_part);
    put_bytes(file, banner_at, banner);
    put_bytes(file, title_line_at, package.title_line);
    put_byte(file, text_attribute_at, package.initial_attribute);
    put_word(file, text_length_at, package.text_length());
    put_word(file, line_entries_at, package.line_entries());
    put_word(file, line_table_address_at, package.line_table_address());
    put_bytes(file, text_address, package.text);
    std::uint32_t entry_at = package.line_table_address();
    for (std::uint16_t entry : package.line_table) {
        // For the text "hello" and its CR LF the entries 0 and 7 are written as 1768h and 176Fh.
        // The last entry points just past the text.
        put_word(file, entry_at, static_cast<std::uint16_t>(text_address + entry));
        entry_at += 2;
    }
    return {std::move(file), {}};
}

// Works from the package's sizes without checking them. The regions join without gaps, since the
// viewer's part ends where the text begins.
std::vector<FileRegion> executable_map(const DocumentPackage& package) {
    std::vector<FileRegion> map;
    map.push_back({0, mz_header_size, "MZ header"});
    for (const auto& region : viewer_part_map)
        map.push_back({file_offset_of(region.address), region.size, region.name});
    map.push_back({file_offset_of(text_address), package.text.size(), "text"});
    map.push_back({file_offset_of(package.line_table_address()), 2 * package.line_table.size(),
                   "LineTable"});
    return map;
}

bool looks_like_mz(std::span<const std::uint8_t> file) {
    if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z') return false;
    // Cut to the file's length, as subspan may not reach past the end. A text that happens to
    // start with MZ has no zero byte here and is not taken for a program.
    auto header = file.subspan(0, std::min<std::size_t>(file.size(), 28));
    return std::find(header.begin(), header.end(), 0) != header.end();
}

// The order of the checks decides the wording: first whether the file is of this kind at all, then
// whether its sizes agree, and only then its contents.
Checked<DocumentExecutable> read_executable(std::span<const std::uint8_t> file) {
    using Result = Checked<DocumentExecutable>;
    auto damaged = [](const std::string& why) { return Result::failure("damaged: " + why); };
    const std::string not_one = "not a document executable";

    if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z')
        return Result::failure(not_one + ": it does not begin with MZ");
    // The words that make the layout: where the header that is there says
    // something else, this is another kind of program.
    for (const auto& word : fixed_header_words) {
        // A file cut off inside its header is judged by the words it still has; the size check
        // after the loop then calls it damaged.
        if (word.offset + 2 > file.size()) break;
        std::uint16_t value = word_at_offset(file, word.offset);
        if (value != word.value)
            return Result::failure(not_one + ": its " + word.name + " is " + hex(value) +
                                   ", not " + hex(word.value));
    }
    if (file.size() < mz_header_size)
        return damaged("the file ends after " + std::to_string(file.size()) +
                       " bytes, inside its 64-byte header");

    // Sizes, all in 32 bits: the header's length, the file's, the image's.
    std::uint16_t last_page_bytes = word_at_offset(file, last_page_bytes_at);
    std::uint16_t page_count = word_at_offset(file, page_count_at);
    if (last_page_bytes >= page_size || page_count == 0)
        return damaged("the header's page counts " + hex(page_count) + "/" +
                       hex(last_page_bytes) + " give no file length");
    // The inverse of header_figures: 12 pages with 179 bytes in the last give 11 * 512 + 179 =
    // 5811. With 0 in the last page, all pages count as full.
    std::uint32_t header_length = (page_count - (last_page_bytes ? 1u : 0u)) * page_size +
                                  last_page_bytes;
    if (header_length != file.size())
        return damaged("the header gives a file of " + std::to_string(header_length) +
                       " bytes, but it has " + std::to_string(file.size()));
    std::size_t image_size = file.size() - mz_header_size;
    // From here on every fixed address of the viewer's part can be read without a further check.
    if (image_size < viewer_part_size)
        return damaged("the image ends at " + hex(image_start + image_size) +
                       ", inside the viewer's part");
    if (image_size > largest_image)
        return damaged("the image of " + std::to_string(image_size) +
                       " bytes runs past FFF0h, the end of the segment it may take");
    // Called only after the limit check above, so that its casts cannot cut a figure short.
    HeaderFigures figures = header_figures(image_size);
    std::uint16_t minimum_extra = word_at_offset(file, minimum_extra_at);
    if (minimum_extra != figures.minimum_extra)
        return damaged("the header's minimum extra paragraphs are " + hex(minimum_extra) +
                       "; an image of " + std::to_string(image_size) + " bytes needs " +
                       hex(figures.minimum_extra));

    // Both lambdas take segment addresses, not file offsets, and check no bounds.
    auto byte = [&](std::uint32_t address) { return file[file_offset_of(address)]; };
    auto word = [&](std::uint32_t address) { return word_at_offset(file, file_offset_of(address)); };

    // The parameter words against the image's size.
    std::uint16_t text_length = word(text_length_at);
    std::uint16_t line_entries = word(line_entries_at);
    std::uint16_t line_table_address = word(line_table_address_at);
    std::uint32_t text_end = std::uint32_t{text_address} + text_length;
    if (line_table_address != text_end)
        return damaged("line_table_address is " + hex(line_table_address) +
                       ", not the text's end " + hex(text_end));
    // Computed in 32 bits so that a large count cannot wrap round and seem to fit. A text of 7
    // bytes with 2 entries ends at 176Fh and its table at 1773h. Equality with the image's end
    // puts the text and table reads below inside the file.
    std::uint32_t table_end = text_end + 2u * line_entries;
    std::uint32_t image_end = image_start + static_cast<std::uint32_t>(image_size);
    if (table_end != image_end)
        return damaged("text_length " + hex(text_length) + " and line_entries " +
                       hex(line_entries) + " give an image ending at " + hex(table_end) +
                       ", but it ends at " + hex(image_end));

    DocumentExecutable read;
    DocumentPackage& package = read.package;
    auto text_from = file.begin() + static_cast<std::ptrdiff_t>(file_offset_of(text_address));
    package.text.assign(text_from, text_from + text_length);
    package.line_table.reserve(line_entries);
    for (std::uint32_t i = 0; i < line_entries; ++i) {
        std::uint16_t entry = word(line_table_address + 2 * i);
        // Without this test the subtraction below could wrap. text_end itself is allowed, because
        // the last entry holds it.
        if (entry < text_address || entry > text_end)
            return damaged("line table entry " + std::to_string(i) + " is " + hex(entry) +
                           ", outside the text " + hex(text_address) + " to " + hex(text_end));
        package.line_table.push_back(static_cast<std::uint16_t>(entry - text_address));
    }
    // The loop checks only the range of the entries; check_package makes sure that they match the
    // line starts and that the line ends are right.
    if (auto checked = check_package(package); !checked) return damaged(checked.error);
    for (std::size_t i = 0; i < title_line_size; ++i)
        package.title_line[i] = byte(title_line_at + static_cast<std::uint32_t>(i));
    package.initial_attribute = byte(text_attribute_at);
    // Copied as it stands, whatever its shape; banner_notice tells whether it has the usual
    // layout.
    for (std::size_t i = 0; i < banner_size; ++i)
        read.banner[i] = byte(banner_at + static_cast<std::uint32_t>(i));
    return {std::move(read), {}};
}

Checked<std::vector<std::uint8_t>> make_executable(const DocumentPackage& package,
                                                   std::span<const std::uint8_t> notice) {
    auto banner = make_banner(maker_line(), notice);
    if (!banner) return Checked<std::vector<std::uint8_t>>::failure(banner.error);
    // A Banner argument matches the other overload exactly, so this call does not come back here
    // although a Banner also converts to a span.
    return make_executable(package, *banner.value);
}

// Looks at the first 78 bytes, or at the whole of a shorter file. A file of 6170 bytes, for
// example, has 26 bytes in its last page, so the header holds a 1Ah at offset 2.
bool type_stops_before_banner(std::span<const std::uint8_t> file) {
    auto banner_starts = file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), file_offset_of(banner_at)));
    return std::find(file.begin(), banner_starts, end_of_file) != banner_starts;
}

}  // namespace folivex
