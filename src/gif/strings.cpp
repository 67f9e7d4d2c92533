// The table codes' kept strings, and the decode loop's common case that places them.
#include "strings.h"

#include <cstring>

#include "../wrap16.h"

KeptEntry Kept[TableSize];
std::uint8_t KeptLong[TableSize][LongestString];
std::int16_t KeptTop;

void ForgetKept(std::int16_t first, std::int16_t top) {
    for (std::int16_t code = first; code < top; ++code) Kept[code].length = 0;
}

void KeepLonger(std::int16_t code, std::int16_t from, std::uint8_t pixel) {
    const std::uint16_t length = Kept[from].length;
    if (length < ShortString) {
        Kept[code] = Kept[from];
        Kept[code].string[length] = pixel;
    } else if (length < LongestString) {  // a longer string is never placed
        std::memcpy(KeptLong[code], KeptPixels(from), length);
        KeptLong[code][length] = pixel;
    }
    Kept[code].length = static_cast<std::uint16_t>(length + 1);
}

std::int16_t ShortRun(Decoding& state, std::FILE* fh, std::int16_t first) {
    TableState& table = state.table;
    RasterCursor& raster = state.raster;
    // A full table is left to the general path, and so are the first codes of the smallest
    // code sizes, where the next free code starts at or past the width's limit.
    if (table.FreeCode >= table.MaxCode) return first;
    CodeCursor codes = state.codes;
    if (raster.x >= raster.clear) return first;
    std::uint8_t* out = raster.base + raster.x;
    std::uint8_t* const clear = raster.base + raster.clear;
    std::size_t Code = as_unsigned16(first);
    std::size_t FreeCode = as_unsigned16(table.FreeCode);
    std::size_t OldCode = as_unsigned16(table.OldCode);
    std::size_t MaxCode = as_unsigned16(table.MaxCode);
    std::size_t untilWider = MaxCode - FreeCode;  // definitions before the width grows
    unsigned width = table.width;
    std::uint32_t mask = (1U << width) - 1U;
    std::uint8_t FinChar = table.FinChar;
    for (;;) {
        const KeptEntry* const entry = Kept + Code;
        const std::size_t length = entry->length;
        if (length - 1U >= ShortString || out >= clear) break;
        FinChar = entry->string[0];
        std::memcpy(out, entry->string, 16);
        out += length;
        Prefix[FreeCode] = static_cast<std::uint16_t>(OldCode);
        Suffix[FreeCode] = FinChar;
        const KeptEntry* const old = Kept + OldCode;
        const std::size_t oldLength = old->length;
        if (oldLength - 1U < ShortString - 1U) {
            KeptEntry* const made = Kept + FreeCode;
            *made = *old;
            made->string[oldLength] = FinChar;
            made->length = static_cast<std::uint16_t>(oldLength + 1);
        } else if (oldLength != 0) {
            KeepLonger(static_cast<std::int16_t>(FreeCode), static_cast<std::int16_t>(OldCode), FinChar);
        }
        OldCode = Code;
        ++FreeCode;
        if (--untilWider == 0) {
            if (width == MaxCodeBits) {  // the table is full now
                Code = codes.Next(fh, width, mask);
                break;
            }
            ++width;
            untilWider = MaxCode;
            MaxCode <<= 1;
            mask = mask << 1 | 1U;
        }
        Code = codes.Next(fh, width, mask);
    }
    state.codes = codes;
    raster.x = static_cast<std::uint32_t>(out - raster.base);
    table = TableState{static_cast<std::int16_t>(FreeCode), static_cast<std::int16_t>(MaxCode),
                       static_cast<std::int16_t>(OldCode), FinChar, width};
    return static_cast<std::int16_t>(Code);
}
