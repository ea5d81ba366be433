/*
 * Builds document executables in memory for the tests to put on a DOS drive. The banner is made
 * first, because the executable is assembled from the package and the banner together. A failure
 * in either step is recorded as a test failure and gives an empty vector, so the calling test goes
 * on. broken_copy works on a finished file and changes one byte.
 */
#include "dos/documents.hpp"

#include <gtest/gtest.h>

#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "play.hpp"

namespace folivex::dos {

namespace {

std::vector<std::uint8_t> executable(const DocumentPackage& package, std::span<const std::uint8_t> notice) {
    auto banner = make_banner(maker_line(), notice);
    EXPECT_TRUE(banner) << banner.error;
    if (!banner) return {};
    auto file = make_executable(package, *banner.value);
    EXPECT_TRUE(file) << file.error;
    return file ? *file.value : std::vector<std::uint8_t>{};
}

}  // namespace

std::vector<std::uint8_t> hint_sheet_executable() {
    return executable(carried_package(), carried_file("notice.txt"));
}

std::vector<std::uint8_t> executable_of(const std::string& text, const std::string& title) {
    return executable(testing::doc(text, title), {});
}

std::vector<std::uint8_t> executable_of(const DocumentPackage& package) { return executable(package, {}); }

std::vector<std::uint8_t> broken_copy(std::vector<std::uint8_t> file) {
    // The stub's CALL rel16 stands at 103h, its displacement counting from 106h.
    std::size_t call = file_offset_of(entry_stub_at + 3);
    // A file too short to hold the stub, such as an empty one, makes at() throw here.
    EXPECT_EQ(file.at(call), 0xE8) << "the entry stub has no CALL at 103h";
    // Low byte first: E6 01 is 01E6h, and 106h + 1E6h = 2ECh. The casts keep the sum to 16 bits,
    // as the processor does.
    auto displacement = static_cast<std::uint16_t>(file.at(call + 1) | file.at(call + 2) << 8);
    auto start_viewer = static_cast<std::uint16_t>(entry_stub_at + 6 + displacement);
    constexpr std::uint16_t code_end = 0xF50;  // the variables begin here
    EXPECT_GE(start_viewer, start_viewer_at) << "start_viewer lies outside the code region";
    EXPECT_LT(start_viewer, code_end) << "start_viewer lies outside the code region";
    file.at(file_offset_of(start_viewer)) = 0xC3;
    return file;
}

}  // namespace folivex::dos
