// The table codes' kept strings, and the decode loop's common case that places them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "decoder.h"
#include "gif.h"
#include "raster.h"

inline constexpr std::uint16_t LongestString = OutStackSize + 1;  // 1026 pixels: the stack and the first pixel

// Each table code defined since the last clear also keeps its whole string, so that it is
// placed by copying rather than by walking Prefix and Suffix a pixel at a time. A string
// is kept only when it is certain to equal what that walk gives: when the code's prefix is
// a pixel value, or a code defined earlier since the same clear whose string is kept. A
// prefix that pointed anywhere else (past the next free code, or below the first free one)
// leads into entries that may change or date from an earlier image, so such codes walk.
// Short strings sit close together, where most of a photograph's strings are found. The
// pixel values count as kept strings of one pixel, and the codes between them and the first
// free code as strings that are not kept; no code from the next free one up keeps a string
// (a clear forgets them), so one test of the length sorts every code. The lengths sit in an
// array of their own, which a clear forgets with one fill; a short string's pixels sit in a
// 16-byte entry, copied and placed as one block.
inline constexpr std::uint16_t ShortString = 16;
struct alignas(16) ShortPixels {
    std::uint8_t pixel[ShortString];
};
static_assert(sizeof(ShortPixels) == 16, "a short string is copied and placed as one 16-byte block");
struct KeptStrings {
    ShortPixels pixels[TableSize];
    std::uint16_t length[TableSize];  // 0: not kept
};
extern KeptStrings Kept;  // one place, so that the decode loop reaches both from one address
extern std::uint8_t KeptLong[TableSize][LongestString];
extern std::int16_t KeptTop;  // no code from here up keeps a string, between images

// Forgets the strings of the codes from first up to top.
void ForgetKept(std::int16_t first, std::int16_t top);

inline const std::uint8_t* KeptPixels(std::int16_t code) {
    return Kept.length[code] <= ShortString ? Kept.pixels[code].pixel : KeptLong[code];
}

// Keeps the string of a new entry: the string of a kept code followed by one pixel.
void KeepLonger(std::int16_t code, std::int16_t from, std::uint8_t pixel);

// The table's side of the decode loop: what it carries from one code to the next.
struct TableState {
    std::int16_t FreeCode;
    std::int16_t MaxCode;
    std::int16_t OldCode;
    std::uint8_t FinChar;
    unsigned width;  // the code width, stored back into CodeSize at the end

    // Defines the next table entry once a code's string is placed, unless the table is
    // full, and moves on to that code.
    void Define(std::int16_t InCode) {
        if (FreeCode < TableSize) {
            Prefix[FreeCode] = static_cast<std::uint16_t>(OldCode);
            Suffix[FreeCode] = FinChar;
            // a code that keeps no string leaves the new one without
            if (Kept.length[OldCode] != 0) KeepLonger(FreeCode, OldCode, FinChar);
            ++FreeCode;
            if (FreeCode >= MaxCode && width < MaxCodeBits) {
                ++width;
                MaxCode = static_cast<std::int16_t>(MaxCode << 1);
            }
        }
        OldCode = InCode;
    }
};

// Everything the decode loop carries from one code to the next.
struct Decoding {
    CodeCursor codes;
    RasterCursor raster;
    TableState table;
};

// Places codes and defines their entries for as long as each is a kept short string, or a
// pixel value, with room for it in the row; answers the first code that is not one, still
// to be placed. A function of its own, so that what it carries stays in registers.
std::int16_t ShortRun(Decoding& state, std::FILE* fh, std::int16_t Code);
