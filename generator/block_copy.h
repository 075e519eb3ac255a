// The copy of a page's fixed pieces (its runs, colour sequences and padding): in whole
// blocks, which costs less than a copy of the exact length for the dozens of short
// pieces a page has. A block copy reads and writes up to CopyBlock - 1 bytes past the
// piece's end, so every such piece is kept with that much room after it, and a page is
// copied into a buffer with that much room past its longest.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace kelva {

constexpr std::size_t CopyBlock = 32;

// Copies `piece` to `to` in blocks and moves `to` past it; the bytes after it there are
// left undefined, for the next piece to overwrite.
inline void CopyInBlocks(char*& to, std::string_view piece) {
    const char* from = piece.data();
    char* const end = to + piece.size();
    do {
        std::memcpy(to, from, CopyBlock);
        to += CopyBlock;
        from += CopyBlock;
    } while (to < end);
    to = end;
}

} // namespace kelva
