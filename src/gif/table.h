// The string table: what each code stands for, and the rule that defines a new entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gif.h"

// The tables kept from one image to the next (stale tables): the code of each entry's string
// without its last pixel, and that last pixel. (A string is written straight into its row, not
// gathered on an output stack.)
struct Tables {
    std::uint16_t Prefix[TableSize]{};
    std::uint8_t Suffix[TableSize]{};
};

// Each code's string is also kept in chunks of ChunkPixels pixels, so that it is written
// straight into its row, a chunk at a time from its end, rather than walked a pixel at a
// time: per code its length, its last chunk (the pixels after its whole chunks, one to
// ChunkPixels of them) and a link to the code whose string is its whole chunks before that.
// A new entry costs one chunk whatever its length.
//
// A length is kept only where it is certain that the chunks spell what walking Prefix and
// Suffix gives: for the pixel values, and for the entries defined since the last clear from
// a code that has a length. Every other code (those between the pixel values and the first
// free code, and every code from the next free one up) has length 0, and its string is
// walked through Prefix and Suffix, which may hold what an earlier image left (stale tables).
inline constexpr std::size_t ChunkPixels = 16;
struct alignas(ChunkPixels) Chunk {
    std::uint8_t pixel[ChunkPixels];
};
static_assert(sizeof(Chunk) == ChunkPixels, "a chunk is copied as one block");

struct StringTable {
    Chunk last[TableSize];
    std::uint16_t length[TableSize];  // 0: walked through Prefix and Suffix
    std::uint16_t link[TableSize];

    // The table at the start of an image: the pixel values up to pixelMax, strings of one
    // pixel, and nothing else.
    void Reset(std::size_t pixelMax);

    // A clear code: the entries from first up to freeCode are forgotten.
    void Forget(std::size_t first, std::size_t freeCode) {
        if (first < freeCode) std::memset(length + first, 0, (freeCode - first) * sizeof *length);
    }
};

// Writes the string of a code that has a length, first pixel at to. Each chunk is copied
// whole, so up to ChunkPixels - 1 cells after the string receive stray bytes.
inline void WriteString(const StringTable& table, std::size_t code, std::size_t length, std::uint8_t* to) {
    std::uint8_t* at = to + ((length - 1) & ~(ChunkPixels - 1));  // where the last chunk starts
    for (;;) {
        std::memcpy(at, table.last[code].pixel, ChunkPixels);
        if (at == to) return;
        at -= ChunkPixels;
        code = table.link[code];
    }
}

// The next free code and the code width, which grows with it.
struct CodeWidth {
    std::size_t freeCode;
    unsigned width;
    std::uint32_t mask;  // (1 << width) - 1: a free code past it widens the codes
};

// Writes the entry of code into Prefix and Suffix (a table's or a run's own view of them) and
// the string table: the string of old (of oldLength pixels, 0 when walked) followed by pixel.
inline void DefineEntry(std::uint16_t* Prefix, std::uint8_t* Suffix, StringTable& table, std::size_t code,
                        std::size_t old, std::size_t oldLength, std::uint8_t pixel) {
    Prefix[code] = static_cast<std::uint16_t>(old);
    Suffix[code] = pixel;
    if (oldLength != 0) {  // a code without a length leaves the new one without
        const std::size_t filled = oldLength % ChunkPixels;  // pixels in old's last chunk, unless it is whole
        std::memcpy(table.last[code].pixel, table.last[old].pixel, ChunkPixels);
        table.last[code].pixel[filled] = pixel;
        table.length[code] = static_cast<std::uint16_t>(oldLength + 1);
        // (a string of one chunk has no link to follow)
        if (oldLength >= ChunkPixels) table.link[code] = filled != 0 ? table.link[old] : static_cast<std::uint16_t>(old);
    }
}

// Defines the next free code as the string of old (of oldLength pixels, 0 when walked)
// followed by pixel, then widens the codes once the free code passes the width's mask,
// up to 12 bits. A full table defines nothing and keeps the width (full table). Answers
// whether the codes widened.
inline bool DefineNext(Tables& tables, StringTable& table, CodeWidth& codes, std::size_t old, std::size_t oldLength,
                       std::uint8_t pixel) {
    const std::size_t code = codes.freeCode;
    if (code >= TableSize) return false;
    DefineEntry(tables.Prefix, tables.Suffix, table, code, old, oldLength, pixel);
    codes.freeCode = code + 1;
    if (code + 1 > codes.mask && codes.width < MaxCodeBits) {
        ++codes.width;
        codes.mask = codes.mask << 1 | 1U;
        return true;
    }
    return false;
}

// Writes the string of a code without a length, found by walking Prefix and Suffix, first
// pixel at to. Answers its length, or 0 when it and extra pixels after it would be more than
// longest pixels (a string too long, or a loop in the tables); then nothing is written.
std::size_t WalkString(const Tables& tables, std::size_t code, std::size_t extra, std::size_t pixelMax, std::size_t longest,
                       std::uint8_t* to);
