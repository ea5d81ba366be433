/*
 * Turns palette indices into the LZW data of one GIF image. The encoder extends a string pixel by
 * pixel while its table knows the result, and sends the string's code at the first pixel that no
 * longer fits. CodeWriter gathers the codes' bits and cuts them into blocks; finish must follow
 * the last code, or the bits still waiting are lost.
 */
#include "picture/gif_lzw.hpp"

#include <algorithm>

namespace folivex::picture {

namespace {

constexpr int code_limit = 4096;  // codes are at most 12 bits wide

// Codes packed into sub-blocks as they come.
class CodeWriter {
public:
    // Fewer than 8 bits wait between calls, so a 12-bit code makes at most 19 and fits bits_.
    // Codes 16 and 3 at width 5 give 16 | 3 << 5 = 70h as a byte and leave two bits.
    void put(unsigned code, int width) {
        bits_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            byte(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::vector<std::uint8_t> finish() {
        if (count_ > 0) byte(static_cast<std::uint8_t>(bits_));
        return std::move(out_);
    }

private:
    void byte(std::uint8_t b) {
        if (in_block_ == 0) {
            length_at_ = out_.size();
            out_.push_back(0);
        }
        out_.push_back(b);
        out_[length_at_] = static_cast<std::uint8_t>(++in_block_);
        if (in_block_ == 255) in_block_ = 0;
    }

    std::vector<std::uint8_t> out_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
    std::size_t length_at_ = 0;
    int in_block_ = 0;
};

}  // namespace

std::vector<std::uint8_t> gif_lzw_blocks(std::span<const std::uint8_t> pixels, int minimum_code_size) {
    const unsigned colours = 1u << minimum_code_size, clear = colours, end = colours + 1;
    // next[code * colours + pixel]: the code of that string and the pixel, 0
    // for none (no string's code is below the end code).
    std::vector<std::uint16_t> next(static_cast<std::size_t>(code_limit) * colours);
    CodeWriter out;
    int width = minimum_code_size + 1;
    unsigned last_code = end;  // the highest code given so far
    out.put(clear, width);
    if (pixels.empty()) {
        out.put(end, width);
        return out.finish();
    }
    unsigned string = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        unsigned pixel = pixels[i];
        // A pixel of `colours` or more would land in another string's row.
        std::uint16_t& known = next[string * colours + pixel];
        if (known != 0) {
            string = known;
            continue;
        }
        out.put(string, width);
        known = static_cast<std::uint16_t>(++last_code);
        // With 16 colours the first string gets code 18 at width 5; once code 32 is given, the
        // next code goes out in 6 bits.
        if (last_code >= (1u << width)) ++width;
        if (last_code == code_limit - 1) {
            out.put(clear, width);
            std::fill(next.begin(), next.end(), 0);
            width = minimum_code_size + 1;
            last_code = end;
        }
        string = pixel;
    }
    out.put(string, width);
    out.put(end, width);
    return out.finish();
}

}  // namespace folivex::picture
