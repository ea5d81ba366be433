// What the 8086 engine knows of each block of code the emulator runs: how
// many instructions it holds, and which of them, if any, is the first that
// an 8086 does not have. A block is decoded once and known by where it
// starts; each time it runs again its bytes are compared with those it was
// decoded from, so that code the program has rewritten is decoded anew.
// What is kept is bounded: past a few megabytes of blocks, everything is
// forgotten and decoded again as it runs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace folivex {

struct CodeBlock {
    static constexpr std::uint16_t all_on_8086 = 0xFFFF;
    std::uint16_t instructions = 0;
    std::uint16_t first_absent = all_on_8086;  // its index in the block
    std::uint16_t absent_offset = 0;           // its offset in the segment
};

class CodeBlocks {
public:
    static constexpr std::size_t kept_bytes = std::size_t{4} << 20;

    // The block of `size` bytes at `offset` of the program's segment (whose
    // 64 KB are `segment`).
    const CodeBlock& at(std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset, std::uint32_t size);

private:
    struct Known {
        CodeBlock block;
        std::uint32_t size = 0;
        std::uint32_t copy_at = 0;
        bool known = false;
    };

    CodeBlock decode(std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset, std::uint32_t size) const;
    bool same_bytes(const Known&, std::span<const std::uint8_t, 0x10000> segment, std::uint16_t offset) const;

    std::vector<Known> known_ = std::vector<Known>(0x10000);
    std::vector<std::uint8_t> copies_;
};

}  // namespace folivex
