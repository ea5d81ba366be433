// The real-mode viewer part, as assembled, against what the C++ viewer and
// the image code take it to hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "document/image_layout.hpp"
#include "viewer/core/key_map.hpp"
#include "viewer/core/system_texts.hpp"
#include "viewer/core/viewer.hpp"
#include "pc/headless/virtual_pc.hpp"

namespace folivex {
namespace {

// Addresses count from image_start, so it is subtracted to get an index into viewer_part. The view
// points into that array, copies nothing and checks no bounds: the caller keeps the address at or
// above image_start and the whole span inside the part.
std::string_view bytes_at(std::uint16_t address, std::size_t size) {
    return {reinterpret_cast<const char*>(viewer_part.data()) + (address - image_start), size};
}

std::uint8_t byte_at(std::uint16_t address) { return viewer_part[address - image_start]; }

// Low byte first, as the 8086 stores words: the bytes DB 15 read as 15DBh. The shift binds tighter
// than the OR.
std::uint16_t word_at(std::uint16_t address) {
    return static_cast<std::uint16_t>(byte_at(address) | byte_at(address + 1) << 8);
}

bool all_zero(std::uint16_t address, std::size_t size) {
    auto s = bytes_at(address, size);
    return std::all_of(s.begin(), s.end(), [](char c) { return c == 0; });
}

TEST(ViewerPart, HoldsTheViewersTextsAtTheirAddresses) {
    struct Case {
        std::uint16_t address;
        std::string_view text;
    } cases[] = {
        {press_any_key_message_at, press_any_key_message},
        {wrong_video_mode_message_at, wrong_video_mode_message},
        {write_prompt_at, write_prompt},
        {go_to_line_prompt_at, go_to_line_prompt},
        {search_prompt_at, search_prompt},
        {status_line_at, initial_status_line},
    };
    // The length compared comes from the C++ text, so a difference inside the text fails, while
    // the bytes after it are not looked at.
    for (const auto& c : cases)
        EXPECT_EQ(bytes_at(c.address, c.text.size()), c.text) << std::hex << c.address;
    // Covers 105Eh to 1084h, both included.
    EXPECT_EQ(bytes_at(0x105E, 39), std::string(39, ' '));
}

TEST(ViewerPart, HoldsTheScanCodeTableAndTheFieldsAsTheViewerStartsThem) {
    // Only the C++ table's length bounds this comparison.
    EXPECT_TRUE(std::equal(command_scan_codes.begin(), command_scan_codes.end(),
                           viewer_part.begin() + (command_scan_codes_at - image_start)));

    // The viewer is constructed but given no keys, so its members still have their starting
    // values. The table below keeps references to its fields, so it must outlive the loop.
    VirtualPc pc;
    DocumentPackage package;
    Viewer viewer(pc, package);
    struct Field {
        std::uint16_t address;
        const InputField& field;
    } fields[] = {
        {file_name_field_at, viewer.file_name_field},
        {search_field_at, viewer.search_field},
        {line_number_field_at, viewer.line_number_field},
    };
    for (const auto& f : fields) {
        // The count byte stands before the text. A max_length of 12 would thus take 14 bytes: the
        // count, 12 for text and the terminator.
        EXPECT_EQ(byte_at(f.address), f.field.max_length) << std::hex << f.address;
        // M text bytes and the terminator, all zero at start.
        EXPECT_TRUE(all_zero(f.address + 1, f.field.max_length + 1u)) << std::hex << f.address;
    }
    EXPECT_EQ(word_at(search_length_at), viewer.search_length);

    VideoState video;
    EXPECT_EQ(word_at(video_segment_at), video.video_segment);
    EXPECT_EQ(word_at(crt_status_port_at), video.crt_status_port);
    EXPECT_EQ(word_at(video_offset_at), video.video_offset);
    // Compared with a default package, since the part is the same for each document until a
    // package is put in.
    EXPECT_EQ(byte_at(text_attribute_at), DocumentPackage{}.initial_attribute);
    // The flags, top_line, column_offset, draw_row: all zero at start.
    EXPECT_TRUE(all_zero(scroll_request_at, 7));
    EXPECT_TRUE(all_zero(top_line_at, 6));
}

TEST(ViewerPart, StartsWithTheEntryStubAndLeavesTheDocumentsPlacesEmpty) {
    // mov sp, 15DBh; call 2ECh (relative to the call's end at 106h).
    EXPECT_EQ(bytes_at(entry_stub_at, 6), std::string_view("\xBC\xDB\x15\xE8\xE6\x01", 6));
    // The constant must agree with the operand bytes DB 15 checked above.
    EXPECT_EQ(initial_stack_pointer, 0x15DB);
    // TYPE stops at the first 1Ah, so one within the stub would end the listing before the banner
    // is shown.
    EXPECT_EQ(bytes_at(entry_stub_at, 14).find('\x1A'), std::string_view::npos);

    // The 1Ah counts in banner_size and takes its last byte, which leaves one byte less for the
    // banner's text.
    EXPECT_TRUE(all_zero(banner_at, banner_size - 1));
    EXPECT_EQ(byte_at(banner_at + banner_size - 1), 0x1A);
    EXPECT_TRUE(all_zero(title_line_at, title_line_size));
    EXPECT_TRUE(all_zero(text_length_at, 6));
    EXPECT_TRUE(all_zero(stack_at, 1022 + 2 + 4 + 4 + 129));
}

TEST(ViewerPart, PassesTheCommandTailAndTheFileControlBlocksToTheInterpreter) {
    // This is the parameter block of the DOS EXEC call: an environment segment, then three far
    // pointers, each with its offset before its segment. 5Ch and 6Ch are where the program segment
    // prefix holds the two file control blocks.
    EXPECT_EQ(word_at(exec_parameters_at), 0);       // the viewer's environment
    EXPECT_EQ(word_at(exec_parameters_at + 2), command_tail_at);
    EXPECT_EQ(word_at(exec_parameters_at + 6), 0x5C);
    EXPECT_EQ(word_at(exec_parameters_at + 10), 0x6C);
    // The segment halves are zero in the stored part, because the load segment is not known until
    // DOS loads the program.
    for (int segment : {4, 8, 12}) EXPECT_EQ(word_at(exec_parameters_at + segment), 0);
}

// The README's table of the code regions gives the bytes the build placed.
TEST(ViewerPart, TheReadmeGivesTheBytesEachCodeRegionUses) {
    // A README that cannot be opened leaves the text empty, so the searches below fail rather than
    // pass unnoticed.
    std::ifstream readme(std::string(FOLIVEX_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    // Puts in one comma at most, which is right up to 999,999: 1234 gives "1,234" and 200 stays
    // "200".
    auto with_commas = [](int n) {
        std::string s = std::to_string(n);
        if (s.size() > 3) s.insert(s.size() - 3, ",");
        return s;
    };
    for (const auto& region : code_regions) {
        char addresses[16];
        std::snprintf(addresses, sizeof addresses, "%04Xh-%04Xh", region.address,
                      region.address + region.size - 1);
        // The last address is inclusive. A region at 0200h of 256 bytes with 200 used must appear
        // as "0200h-02FFh | 200 bytes | 56 bytes |", spaces included.
        std::string cells = std::string(addresses) + " | " + with_commas(region.used) + " bytes | " +
                            with_commas(region.size - region.used) + " bytes |";
        EXPECT_NE(text.str().find(cells), std::string::npos) << "the README should say: " << cells;
    }
}

}  // namespace
}  // namespace folivex
