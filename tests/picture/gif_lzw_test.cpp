// The GIF's LZW encoder against a decoder of the test's own: sub-blocks of
// 1 to 255 bytes that end exactly where the data ends, and codes that give
// the pixels back, for lengths that end a block exactly, for runs that fill
// the dictionary many times over, and for every code size.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "picture/gif_lzw.hpp"

namespace folivex::picture {
namespace {

// The bytes of the sub-blocks, or nothing (with a failure) when their
// lengths do not end where the data ends.
std::vector<std::uint8_t> unblocked(const std::vector<std::uint8_t>& blocks) {
    std::vector<std::uint8_t> data;
    std::size_t at = 0;
    while (at < blocks.size()) {
        std::size_t length = blocks[at];
        if (length == 0 || at + 1 + length > blocks.size()) {
            ADD_FAILURE() << "a block of " << length << " bytes at " << at << " of " << blocks.size();
            return {};
        }
        data.insert(data.end(), blocks.begin() + static_cast<long>(at) + 1,
                    blocks.begin() + static_cast<long>(at + 1 + length));
        at += 1 + length;
    }
    return data;
}

std::vector<std::uint8_t> decoded(const std::vector<std::uint8_t>& data, int minimum) {
    const unsigned clear = 1u << minimum, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> strings;
    auto reset = [&] {
        strings.assign(clear + 2, {});
        for (unsigned i = 0; i < clear; ++i) strings[i] = {static_cast<std::uint8_t>(i)};
    };
    reset();
    std::vector<std::uint8_t> out;
    int width = minimum + 1;
    std::size_t bit = 0;
    std::vector<std::uint8_t> previous;
    while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
        unsigned code = 0;
        for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1u) << i;
        if (code == clear) {
            reset();
            width = minimum + 1;
            previous.clear();
            continue;
        }
        if (code == end) return out;
        std::vector<std::uint8_t> string;
        if (code < strings.size()) string = strings[code];
        else if (code == strings.size() && !previous.empty()) string = previous, string.push_back(previous[0]);
        else return ADD_FAILURE() << "code " << code << " is not known yet", out;
        out.insert(out.end(), string.begin(), string.end());
        if (!previous.empty() && strings.size() < 4096) {
            previous.push_back(string[0]);
            strings.push_back(previous);
        }
        if (strings.size() == (1u << width) && width < 12) ++width;
        previous = string;
    }
    ADD_FAILURE() << "no end code";
    return out;
}

TEST(GifLzw, GivesThePixelsBackInWellFormedBlocks) {
    std::mt19937 random(25);
    int block_ends = 0;
    for (int minimum : {2, 4, 8}) {
        for (std::size_t n : {0u, 1u, 2u, 300u, 5000u, 70000u}) {
            for (unsigned spread : {1u, 3u, 1u << minimum}) {
                std::vector<std::uint8_t> pixels(n);
                for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % spread);
                auto blocks = gif_lzw_blocks(pixels, minimum);
                EXPECT_EQ(decoded(unblocked(blocks), minimum), pixels) << minimum << " bits, " << n << " pixels";
            }
        }
    }
    // Data that fills its last block exactly.
    for (std::size_t n = 1; n < 3000 && block_ends < 3; ++n) {
        std::vector<std::uint8_t> pixels(n);
        for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % 16);
        auto blocks = gif_lzw_blocks(pixels, 4);
        auto data = unblocked(blocks);
        if (data.size() % 255 != 0) continue;
        ++block_ends;
        EXPECT_EQ(decoded(data, 4), pixels) << n << " pixels";
    }
    EXPECT_EQ(block_ends, 3);
}

}  // namespace
}  // namespace folivex::picture
