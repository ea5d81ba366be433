// Damaged document executables: whatever bytes are changed, cut off or added,
// reading either gives a sound package or refuses with one line.
#include <gtest/gtest.h>

#include <random>

#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "document/make_package.hpp"

namespace folivex {
namespace {

TEST(DamagedExecutable, IsReadSoundlyOrRefusedWithOneLine) {
    auto banner = make_banner(maker_line(), carried_file("notice.txt"));
    ASSERT_TRUE(banner) << banner.error;
    auto made = make_executable(carried_package(), *banner.value);
    ASSERT_TRUE(made) << made.error;
    const std::vector<std::uint8_t>& good = *made.value;
    ASSERT_TRUE(read_executable(good));

    std::mt19937 random(1990);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> file = good;
        switch (round % 3) {
        case 0:  // a few bytes changed anywhere
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
                file[random() % file.size()] = static_cast<std::uint8_t>(random());
            break;
        case 1:  // cut short
            file.resize(random() % file.size());
            break;
        default:  // a header word or parameter word changed
            file[random() % 0x40] ^= static_cast<std::uint8_t>(1 + random() % 255);
            break;
        }
        auto read = read_executable(file);
        if (read) {
            EXPECT_EQ(check_package(read.value->package).error, "") << "round " << round;
        } else {
            ++refused;
            const std::string& why = read.error;
            EXPECT_TRUE(why.starts_with("not a document executable") || why.starts_with("damaged"))
                << "round " << round << ": " << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        }
    }
    EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace folivex
