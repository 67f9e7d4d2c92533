// The table codes' kept strings, and the decode loop's common case that places them.
#include "strings.h"

#include <cstring>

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

std::int16_t ShortRun(Decoding& state, std::FILE* fh, std::int16_t Code) {
    CodeCursor codes = state.codes;
    RasterCursor raster = state.raster;
    TableState table = state.table;
    for (;;) {
        const KeptEntry& entry = Kept[Code];
        const std::uint32_t length = entry.length;
        if (length - 1U >= ShortString || raster.x >= raster.clear) break;
        table.FinChar = entry.string[0];
        std::memcpy(raster.base + raster.x, entry.string, 16);
        raster.x += length;
        table.Define(Code);
        Code = codes.Next(fh, table.width);
    }
    state.codes = codes;
    state.raster = raster;
    state.table = table;
    return Code;
}
