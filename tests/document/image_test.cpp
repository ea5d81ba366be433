/*
 * Builds document executables and reads them back, holding both directions to fixed bytes and
 * exact error lines. A package and a banner go into make_executable; read_executable turns the
 * resulting bytes back into the two, or refuses with an error. The tests write addresses as the
 * program sees them in memory and subtract C0h to find the byte in the file: the image is
 * addressed from 100h but follows a 40h-byte header. The carried hint sheet supplies the figures
 * of a full file, while a ten-byte text keeps the damage cases easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "document/make_package.hpp"

namespace folivex {
namespace {

// The span points into the string's own storage, so the string has to outlive it. A temporary
// passed straight into a call lasts until the end of that full expression.
std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The value is taken without a look at the error, so this relies on the carried notice fitting the
// banner, which FillsTheBannerExactlyWithTheCarriedNotice measures.
Banner carried_banner() { return *make_banner(maker_line(), carried_file("notice.txt")).value; }

std::vector<std::uint8_t> hint_sheet_executable() {
    return *make_executable(carried_package(), carried_banner()).value;
}

// The low byte comes first, so bytes 4Eh 31h read as 314Eh. An offset past the end makes at()
// throw, which fails the test instead of reading beyond a file that came out too short.
std::uint16_t word(const std::vector<std::uint8_t>& file, std::size_t offset) {
    return static_cast<std::uint16_t>(file.at(offset) | file.at(offset + 1) << 8);
}

// The default text is 10 bytes in two lines, which gives a line table of three entries. The damage
// cases further down have these sizes worked into their expected messages, so another default text
// would change their figures.
DocumentPackage small_package(const std::string& text = "one\r\ntwo\r\n") {
    return *make_package(bytes(text), "Small", 0x1E).value;
}

// The hint sheet's file, region by region: first and last file offset, size
// and name.
TEST(ExecutableMap, LaysOutTheHintSheetFile) {
    // The rows leave no gap: each region starts one past the end of the one before. The last
    // offset is inclusive, so the banner's size is 1D2h - 4Eh + 1 = 389.
    struct Row {
        std::size_t first, last, size;
        std::string_view name;
    } expected[] = {
        {0x0000, 0x003F, 64, "MZ header"},
        {0x0040, 0x004D, 14, "entry stub"},
        {0x004E, 0x01D2, 389, "banner"},
        {0x01D3, 0x01F5, 35, "press any key message"},
        {0x01F6, 0x021E, 41, "wrong video mode message"},
        {0x021F, 0x0220, 2, "video_segment"},
        {0x0221, 0x0222, 2, "crt_status_port"},
        {0x0223, 0x0224, 2, "video_offset"},
        {0x0225, 0x0225, 1, "scroll_request"},
        {0x0226, 0x0226, 1, "quit_requested"},
        {0x0227, 0x0227, 1, "output_suppressed"},
        {0x0228, 0x0228, 1, "pending_label"},
        {0x0229, 0x0229, 1, "reserved"},
        {0x022A, 0x022A, 1, "keys_locked"},
        {0x022B, 0x022B, 1, "direct_video"},
        {0x022C, 0x0E8F, 3172, "viewer code"},
        {0x0E90, 0x0E93, 4, "reserved"},
        {0x0E94, 0x0F09, 118, "write prompt"},
        {0x0F0A, 0x0F4B, 66, "file_name_field"},
        {0x0F4C, 0x0F4C, 1, "reserved"},
        {0x0F4D, 0x0F4D, 1, "text_attribute"},
        {0x0F4E, 0x0F9D, 80, "StatusLine"},
        {0x0F9E, 0x0FC4, 39, "spaces"},
        {0x0FC5, 0x0FD3, 15, "command_scan_codes"},
        {0x0FD4, 0x0FD4, 1, "reserved"},
        {0x0FD5, 0x1025, 81, "TitleLine"},
        {0x1026, 0x1027, 2, "search_length"},
        {0x1028, 0x1068, 65, "search_field"},
        {0x1069, 0x10B9, 81, "go-to-line prompt"},
        {0x10BA, 0x10BF, 6, "line_number_field"},
        {0x10C0, 0x1110, 81, "search prompt"},
        {0x1111, 0x1112, 2, "top_line"},
        {0x1113, 0x1114, 2, "column_offset"},
        {0x1115, 0x1116, 2, "draw_row"},
        {0x1117, 0x1118, 2, "text_length"},
        {0x1119, 0x111A, 2, "line_entries"},
        {0x111B, 0x111C, 2, "line_table_address"},
        {0x111D, 0x151A, 1022, "stack"},
        {0x151B, 0x151C, 2, "reserved"},
        {0x151D, 0x1520, 4, "saved_stack"},
        {0x1521, 0x1524, 4, "reserved"},
        {0x1525, 0x15A5, 129, "command_tail"},
        {0x15A6, 0x15B3, 14, "exec_parameters"},
        {0x15B4, 0x16A7, 244, "run_command"},
        {0x16A8, 0x47F5, 12622, "text"},
        {0x47F6, 0x4A25, 560, "LineTable"},
    };
    auto map = executable_map(carried_package());
    // This has to stop the test on a mismatch, because the loop below uses one index for both the
    // map and the expected rows.
    ASSERT_EQ(map.size(), std::size(expected));
    for (std::size_t i = 0; i < map.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(map[i].offset, expected[i].first);
        EXPECT_EQ(map[i].offset + map[i].size - 1, expected[i].last);
        EXPECT_EQ(map[i].size, expected[i].size);
        EXPECT_EQ(map[i].name, expected[i].name);
    }
    // The map is worked out from the package alone, so this ties it to the bytes make_executable
    // really writes: 47F6h + 560 = 18982.
    EXPECT_EQ(map.back().offset + map.back().size, hint_sheet_executable().size());
}

TEST(MakeExecutable, GivesTheHintSheetItsFigures) {
    auto file = hint_sheet_executable();
    ASSERT_EQ(file.size(), 18982u);
    EXPECT_EQ(file.size() - mz_header_size, 18918u);  // the image, 100h to 4AE5h

    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[1], 'Z');
    // The length 18982 is 37 full pages of 512 bytes plus 38, hence 26h bytes in the last of 26h
    // pages. The image fills 49Fh paragraphs, and B61h more make 1000h, a whole 64 KB segment. CS
    // and SS of FFF0h are ten hex paragraphs below the load address, which puts the image's first
    // byte at 100h, where IP starts.
    struct HeaderWord {
        std::size_t offset;
        std::uint16_t value;
    } header[] = {
        {0x02, 0x0026}, {0x04, 0x0026}, {0x06, 0x0000}, {0x08, 0x0004}, {0x0A, 0x0B61},
        {0x0C, 0xFFFF}, {0x0E, 0xFFF0}, {0x10, 0xFFFE}, {0x12, 0x0000}, {0x14, 0x0100},
        {0x16, 0xFFF0}, {0x18, 0x0040}, {0x1A, 0x0000},
    };
    for (const auto& w : header) EXPECT_EQ(word(file, w.offset), w.value) << std::hex << w.offset;
    for (std::size_t i = 0x1C; i < 0x40; ++i) EXPECT_EQ(file[i], 0) << std::hex << i;

    // The parameter words at 11D7h, 11D9h and 11DBh.
    EXPECT_EQ(word(file, 0x11D7 - 0xC0), 0x314E);
    // 118h is 280 entries of two bytes, the 560 bytes the map gives the LineTable. The text has
    // 279 lines; the extra entry marks its end.
    EXPECT_EQ(word(file, 0x11D9 - 0xC0), 0x118);
    EXPECT_EQ(word(file, 0x11DB - 0xC0), 0x48B6);
    EXPECT_EQ(file[0x100D - 0xC0], 0x1F);

    // The text from file offset 16A8h to 47F5h, the LineTable from 47F6h to
    // the file's last byte, 4A25h.
    auto text = carried_file("hint_sheet.txt");
    EXPECT_TRUE(std::equal(text.begin(), text.end(), file.begin() + 0x16A8));
    EXPECT_EQ(0x16A8 + text.size() - 1, 0x47F5u);
    // In the file a table entry is an address, not an offset into the text: the first is 1768h,
    // where the text starts, and the last is 1768h + 314Eh = 48B6h, just past it.
    EXPECT_EQ(word(file, 0x47F6), 0x1768);
    EXPECT_EQ(file[0x48B4 - 0xC0], '\r');  // the last line's CR LF
    EXPECT_EQ(file[0x48B5 - 0xC0], '\n');
    EXPECT_EQ(word(file, 0x4A24), 0x48B6);

    // TYPE stops at the banner's end, 292h, the file's first 1Ah.
    auto first_eof = std::find(file.begin(), file.end(), 0x1A) - file.begin();
    EXPECT_EQ(first_eof, 0x292 - 0xC0);

    // run_command cuts the memory to B paragraphs from the prefix on.
    std::uint32_t end = 0x1768 + word(file, 0x11D7 - 0xC0) + 2u * word(file, 0x11D9 - 0xC0);
    // The sum is 1768h + 314Eh + 230h = 4AE6h, one past the last byte of the table. Adding 15
    // rounds the partly used paragraph up, where plain division would give 4AEh and cut off the
    // last six bytes.
    EXPECT_EQ((end + 15) / 16, 0x4AFu);
}

TEST(MakeExecutable, WritesTitleAttributeAndBanner) {
    auto package = small_package();
    std::string notice = "Line one\r\nLine two\r\n";
    auto banner = make_banner("Made by us", bytes(notice));
    ASSERT_TRUE(banner) << banner.error;
    auto file = *make_executable(package, *banner.value).value;

    // The explicit length of 81 keeps the zero bytes, at which a plain C string would end. The
    // five letters leave 75 of 80 columns: 37 go in front and 38 behind, followed by the final
    // 81st byte.
    std::string title(reinterpret_cast<const char*>(&file[0x1095 - 0xC0]), 81);
    EXPECT_EQ(title, std::string(37, '\0') + "Small" + std::string(39, '\0'));
    EXPECT_EQ(file[0x100D - 0xC0], 0x1E);

    // A shorter banner ends early with a 1Ah, then zero bytes up to the 1Ah
    // at 292h.
    std::string expected = "Folivex Conversion utility. Vers 2.06\r\nMade by us\r\n" + notice +
                           "\nenter the name of the file from the DOS prompt.\r\n\x1A";
    std::string shown(reinterpret_cast<const char*>(&file[0x10E - 0xC0]), 389);
    EXPECT_EQ(shown.substr(0, expected.size()), expected);
    // Expected already ends in its own 1Ah, so the zero bytes run from there up to, but not
    // including, the banner's last byte.
    EXPECT_EQ(shown.substr(expected.size(), 389 - expected.size() - 1),
              std::string(389 - expected.size() - 1, '\0'));
    EXPECT_EQ(shown.back(), '\x1A');
    EXPECT_EQ(banner_notice(*banner.value), (std::vector<std::string>{"Line one", "Line two"}));
}

TEST(MakeBanner, FillsTheBannerExactlyWithTheCarriedNotice) {
    Banner banner = carried_banner();
    auto eof = std::find(banner.begin(), banner.end(), 0x1A);
    // Index 388 is the last of the 389 bytes, so no earlier 1Ah cuts the notice short and no
    // padding is left.
    EXPECT_EQ(eof - banner.begin(), 388);
    EXPECT_EQ(banner_notice(banner), carried_notice_lines());
}

TEST(MakeBanner, RefusesANoticeThatDoesNotFit) {
    // With a 39-character maker line, 258 bytes are left for the notice.
    std::string maker(39, 'm');
    std::string fits(256, 'n');
    fits += "\r\n";
    EXPECT_TRUE(make_banner(maker, bytes(fits)));
    std::string over = "n" + fits;
    EXPECT_EQ(make_banner(maker, bytes(over)).error,
              "the notice takes 259 bytes with its line ends; the banner's 389 bytes leave room "
              "for 258");
    std::string eof = "stop\x1A here\r\n";
    EXPECT_EQ(make_banner(maker, bytes(eof)).error,
              "the notice holds a 1Ah byte, which ends the banner for TYPE");
}

TEST(ReadExecutable, GivesBackThePackageAsMade) {
    std::string markup = "~1EHello ~#1world~/F{help}\r\n\r\n~~ ~/X{dir}\r\n";
    // The three cover a full-size document, a text with markup and an empty line, and the shortest
    // kind of text, a single line.
    for (const DocumentPackage& package :
         {carried_package(), small_package(markup), small_package("x\r\n")}) {
        auto file = *make_executable(package, carried_banner()).value;
        auto read = read_executable(file);
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.value->package.text, package.text);
        // The package counts its entries from the start of the text, while the file stores
        // addresses, so equality here shows that reading takes the 1768h off again.
        EXPECT_EQ(read.value->package.line_table, package.line_table);
        EXPECT_EQ(read.value->package.title_line, package.title_line);
        EXPECT_EQ(read.value->package.initial_attribute, package.initial_attribute);
        EXPECT_EQ(read.value->banner, carried_banner());
    }
}

TEST(ReadExecutable, TakesTheTitleAndAttributeAsTheFileHoldsThem) {
    // Another builder may centre differently or write bytes past the title.
    auto file = *make_executable(small_package(), carried_banner()).value;
    // The first and last of the 81 title bytes are zero when centred_title places "Small", so both
    // changes would be lost if reading centred the title anew.
    file[0x1095 - 0xC0] = 'A';
    file[0x1095 - 0xC0 + 80] = 'Z';
    file[0x100D - 0xC0] = 0x70;
    auto read = read_executable(file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value->package.title_line[0], 'A');
    EXPECT_EQ(read.value->package.title_line[80], 'Z');
    EXPECT_EQ(read.value->package.initial_attribute, 0x70);
}

TEST(ReadExecutable, RefusesWhatIsNotOneOrIsDamaged) {
    const auto good = *make_executable(small_package(), carried_banner()).value;
    // Copies the sound file before changing it, so a case carries its own damage and nothing from
    // the others.
    auto with = [&](auto change) {
        auto file = good;
        change(file);
        return file;
    };
    auto set_word = [](std::vector<std::uint8_t>& f, std::size_t offset, std::uint16_t v) {
        f[offset] = static_cast<std::uint8_t>(v);
        f[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    // The image: 1668h + 10 text bytes + 3 entries = 5752 bytes; the file 5816.
    struct Case {
        // Most names say which field is damaged and serve as the failure message. For example,
        // text_length 9 moves the text's end to 1768h + 9 = 1771h, while line_table_address still
        // says 1772h.
        std::string name;
        std::vector<std::uint8_t> file;
        std::string error;
    } cases[] = {
        {"empty", {}, "not a document executable: it does not begin with MZ"},
        {"text", {'h', 'i', '\r', '\n'}, "not a document executable: it does not begin with MZ"},
        {"another program",
         with([&](auto& f) { set_word(f, 0x08, 0x20); }),
         "not a document executable: its header size in paragraphs is 0020h, not 0004h"},
        {"relocated", with([&](auto& f) { set_word(f, 0x06, 3); }),
         "not a document executable: its number of relocation entries is 0003h, not 0000h"},
        {"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
         "damaged: the file ends after 30 bytes, inside its 64-byte header"},
        {"cut in the text", std::vector<std::uint8_t>(good.begin(), good.end() - 7),
         "damaged: the header gives a file of 5816 bytes, but it has 5809"},
        {"page counts", with([&](auto& f) { set_word(f, 0x02, 600); }),
         "damaged: the header's page counts 000Ch/0258h give no file length"},
        {"minimum extra", with([&](auto& f) { set_word(f, 0x0A, 0x1000); }),
         "damaged: the header's minimum extra paragraphs are 1000h; an image of 5752 bytes "
         "needs 0E98h"},
        {"text_length", with([&](auto& f) { set_word(f, 0x11D7 - 0xC0, 9); }),
         "damaged: line_table_address is 1772h, not the text's end 1771h"},
        {"line_entries", with([&](auto& f) { set_word(f, 0x11D9 - 0xC0, 4); }),
         "damaged: text_length 000Ah and line_entries 0004h give an image ending at 177Ah, but "
         "it ends at 1778h"},
        {"entry outside the text", with([&](auto& f) { set_word(f, 0x1772 - 0xC0 + 2, 0x9000); }),
         "damaged: line table entry 1 is 9000h, outside the text 1768h to 1772h"},
        {"entry inside a line", with([&](auto& f) { set_word(f, 0x1772 - 0xC0 + 2, 0x176A); }),
         "damaged: line table entry 1 is not the start of line 1"},
        {"a line end gone", with([&](auto& f) { f[0x1768 - 0xC0 + 9] = 'x'; }),
         "damaged: a CR without its LF at byte 8"},
    };
    for (const auto& c : cases) {
        auto read = read_executable(c.file);
        EXPECT_FALSE(read) << c.name;
        // The whole message is compared, so these cases also fix which check speaks first when one
        // change upsets several figures.
        EXPECT_EQ(read.error, c.error) << c.name;
    }
}

TEST(ReadExecutable, RefusesAnImagePastTheSegment) {
    // A header that claims an image reaching beyond FFF0h, with a file to
    // match it.
    auto file = *make_executable(small_package(), carried_banner()).value;
    // The largest image is FFF0h - 100h = FEF0h bytes. Sixteen more make 65280 and end it at
    // 10000h.
    std::size_t size = 0x40 + 0xFEF0 + 16;
    file.resize(size);
    // The page words must match the new length, or the file would be refused for its length
    // instead: 65344 bytes are 127 full pages and 320 bytes, so 140h in the last of 80h pages.
    file[0x02] = static_cast<std::uint8_t>(size % 512);
    file[0x03] = static_cast<std::uint8_t>((size % 512) >> 8);
    file[0x04] = static_cast<std::uint8_t>((size + 511) / 512);
    file[0x05] = 0;
    EXPECT_EQ(read_executable(file).error,
              "damaged: the image of 65280 bytes runs past FFF0h, the end of the segment it may "
              "take");
}

TEST(LooksLikeMz, TellsAnExecutableFromATextThatBeginsWithMz) {
    EXPECT_TRUE(looks_like_mz(hint_sheet_executable()));
    // The two letters alone must not be enough, or a plain text that happens to begin with them
    // would be taken for an executable.
    EXPECT_FALSE(looks_like_mz(bytes("MZ is a signature, not a word.\r\n")));
    EXPECT_FALSE(looks_like_mz(bytes("hello\r\n")));
}

}  // namespace
}  // namespace folivex
