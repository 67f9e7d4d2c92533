// The string table: the chunked strings, and the walk through Prefix and Suffix.
#include "table.h"

// A zero length sends a code to the walk through Prefix and Suffix, so clearing the lengths
// forgets old strings while their chunks and links stay behind unread.
void StringTable::Reset(std::size_t pixelMax) {
    std::memset(length, 0, sizeof length);
    for (std::size_t code = 0; code <= pixelMax; ++code) {
        length[code] = 1;
        last[code].pixel[0] = static_cast<std::uint8_t>(code);
    }
}

std::size_t WalkString(const Tables& tables, std::size_t code, std::size_t extra, std::size_t pixelMax, std::size_t longest,
                       std::uint8_t* to) {
    std::size_t length = 1;
    for (std::size_t at = code; at > pixelMax; at = tables.Prefix[at]) {
        // Also ends a loop in stale entries; with longest 1026 and extra 1, 1025 pixels still
        // pass.
        if (length + extra >= longest) return 0;
        ++length;
    }
    std::size_t k = length;
    std::size_t at = code;
    // The walk meets the last pixel first, so k falls from length to 1, leaving to[0] for the
    // pixel value.
    for (; at > pixelMax; at = tables.Prefix[at]) to[--k] = tables.Suffix[at];
    to[0] = static_cast<std::uint8_t>(at);
    return length;
}
