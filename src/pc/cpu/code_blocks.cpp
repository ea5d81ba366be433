/*
 * Remembers the decoding of a block by its start offset and gives it again while size and bytes
 * are the same. at() compares the block with its copy in copies_, and otherwise decodes it and
 * appends a new copy. The reference it returns is to the slot of that offset, so a later call for
 * the same offset can change it.
 */
#include "pc/cpu/code_blocks.hpp"

#include <cstring>

#include "pc/cpu/decode_8086.hpp"

namespace folivex {

const CodeBlock& CodeBlocks::at(std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset,
                                std::uint32_t size) {
    Known& k = known_[offset];
    if (k.known && k.size == size && same_bytes(k, segment, offset)) return k.block;
    if (copies_.size() + size > kept_bytes) {
        copies_.clear();
        // The entries hold positions in copies_, so they must be forgotten together with it.
        for (Known& each : known_) each.known = false;
    }
    k.block = decode(segment, offset, size);
    k.size = size;
    k.copy_at = static_cast<std::uint32_t>(copies_.size());
    for (std::uint32_t i = 0; i < size; ++i) copies_.push_back(segment[static_cast<std::uint16_t>(offset + i)]);
    k.known = true;
    return k.block;
}

bool CodeBlocks::same_bytes(const Known& k, std::span<const std::uint8_t, 0x10000> segment,
                            std::uint16_t offset) const {
    const std::uint8_t* copy = copies_.data() + k.copy_at;
    if (offset + k.size <= segment.size()) return std::memcmp(copy, segment.data() + offset, k.size) == 0;
    // The block wraps at the segment's end: 4 bytes at FFFEh are those at FFFEh, FFFFh, 0 and 1.
    for (std::uint32_t i = 0; i < k.size; ++i)
        if (copy[i] != segment[static_cast<std::uint16_t>(offset + i)]) return false;
    return true;
}

CodeBlock CodeBlocks::decode(std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset,
                             std::uint32_t size) const {
    CodeBlock block;
    std::uint32_t at = 0;
    while (at < size) {
        auto here = static_cast<std::uint16_t>(offset + at);
        Instruction8086 i = decode_8086(segment, here);
        if (!i.on_8086) {
            // Decoding stops here, so `instructions` counts just those before the absent one,
            // which is also its index.
            block.first_absent = block.instructions;
            block.absent_offset = here;
            break;
        }
        ++block.instructions;
        at += i.length;
    }
    return block;
}

}  // namespace folivex
