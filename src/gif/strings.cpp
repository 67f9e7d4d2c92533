// The table codes' kept strings, and the decode loop's common case that places them.
#include "strings.h"

#include <cstring>

#include "../wrap16.h"

KeptStrings Kept;
std::uint8_t KeptLong[TableSize][LongestString];
std::int16_t KeptTop;

void ForgetKept(std::int16_t first, std::int16_t top) {
    if (first < top) std::memset(Kept.length + first, 0, static_cast<std::size_t>(top - first) * sizeof *Kept.length);
}

void KeepLonger(std::int16_t code, std::int16_t from, std::uint8_t pixel) {
    const std::uint16_t length = Kept.length[from];
    if (length < ShortString) {
        Kept.pixels[code] = Kept.pixels[from];
        Kept.pixels[code].pixel[length] = pixel;
    } else if (length < LongestString) {  // a longer string is never placed
        std::memcpy(KeptLong[code], KeptPixels(from), length);
        KeptLong[code][length] = pixel;
    }
    Kept.length[code] = static_cast<std::uint16_t>(length + 1);
}

namespace {

// The code at place, when all of its bits lie in the sub-block in hand: one load, wherever
// the code starts in its first byte.
inline std::uint32_t CodeAt(std::uint32_t place, std::uint32_t mask) {
    const std::uint8_t* const at = CompData + (place >> 3);
    const std::uint32_t four = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                               std::uint32_t{at[3]} << 24;
    return four >> (place & 7) & mask;
}

struct Taken {
    std::uint32_t code;
    std::uint32_t place;
};

// The code at place when it runs past the sub-block in hand: through the code reader, which
// reads the next sub-block at the moment its first bit is needed.
[[gnu::noinline]] Taken CodeAcross(std::FILE* fh, std::uint32_t place, unsigned width, std::uint32_t mask) {
    CodeCursor codes = CodeCursor::At(place);
    const std::uint32_t code = codes.Next(fh, width, mask);
    return Taken{code, codes.Place()};
}

}  // namespace

std::int16_t ShortRun(Decoding& state, std::FILE* fh, std::int16_t first) {
    TableState& table = state.table;
    RasterCursor& raster = state.raster;
    // A full table is left to the general path, and so are the first codes of the smallest
    // code sizes, where the next free code starts at or past the width's limit.
    if (table.FreeCode >= table.MaxCode) return first;
    if (raster.x >= raster.clear) return first;
    std::uint8_t* out = raster.base + raster.x;
    std::uint8_t* const clear = raster.base + raster.clear;
    std::size_t Code = as_unsigned16(first);
    std::size_t FreeCode = as_unsigned16(table.FreeCode);
    std::size_t OldCode = as_unsigned16(table.OldCode);
    unsigned width = table.width;
    std::uint32_t mask = (1U << width) - 1U;  // MaxCode - 1: a free code past it widens the codes
    std::uint8_t FinChar = table.FinChar;
    // The codes are taken by their place in the sub-block, each with a load of its own, so
    // that taking one does not wait for the one before.
    std::uint32_t place = state.codes.Place();
    std::uint32_t end = as_unsigned16(CompDataCount) * 8U;
    auto next = [&]() -> std::size_t {
        if (place + width <= end) {
            const std::uint32_t code = CodeAt(place, mask);
            place += width;
            return code;
        }
        const Taken taken = CodeAcross(fh, place, width, mask);
        place = taken.place;
        end = as_unsigned16(CompDataCount) * 8U;
        return taken.code;
    };
    std::size_t oldLength = Kept.length[OldCode];  // kept at hand from one code to the next
    for (;;) {
        const std::size_t length = Kept.length[Code];
        if (length - 1U >= ShortString || out >= clear) break;
        const ShortPixels* const pixels = Kept.pixels + Code;
        FinChar = pixels->pixel[0];
        std::memcpy(out, pixels->pixel, 16);
        out += length;
        Prefix[FreeCode] = static_cast<std::uint16_t>(OldCode);
        Suffix[FreeCode] = FinChar;
        if (oldLength - 1U < ShortString - 1U) {
            ShortPixels& made = Kept.pixels[FreeCode];
            made = Kept.pixels[OldCode];
            made.pixel[oldLength] = FinChar;
            Kept.length[FreeCode] = static_cast<std::uint16_t>(oldLength + 1);
        } else if (oldLength != 0) {
            KeepLonger(static_cast<std::int16_t>(FreeCode), static_cast<std::int16_t>(OldCode), FinChar);
        }
        OldCode = Code;
        oldLength = length;
        ++FreeCode;
        if (FreeCode > mask) {
            if (width == MaxCodeBits) {  // the table is full now
                Code = next();
                break;
            }
            ++width;
            mask = mask << 1 | 1U;
        }
        Code = next();
    }
    state.codes = CodeCursor::At(place);
    raster.x = static_cast<std::uint32_t>(out - raster.base);
    table = TableState{static_cast<std::int16_t>(FreeCode), static_cast<std::int16_t>(1 << width),
                       static_cast<std::int16_t>(OldCode), FinChar, width};
    return static_cast<std::int16_t>(Code);
}
