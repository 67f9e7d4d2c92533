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

[[gnu::noinline]] void KeepLonger(std::int16_t code, std::int16_t from, std::uint8_t pixel) {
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

// Eight bytes of the sub-block from place's byte, next bit lowest: the bits of the codes that
// start at place (the slack after the sub-block keeps the load inside CompData).
inline std::uint64_t BitsAt(std::uint32_t place) {
    const std::uint8_t* const at = CompData + (place >> 3);
    std::uint64_t eight = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&eight, at, 8);
    } else {
        for (unsigned k = 0; k < 8; ++k) eight |= std::uint64_t{at[k]} << (8 * k);
    }
    return eight >> (place & 7);
}

struct Taken {
    std::uint32_t code;
    std::uint32_t place;
};

// The code at place when it may run past the sub-block in hand: through the code reader,
// which reads the next sub-block at the moment its first bit is needed.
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
    std::size_t FreeCode = as_unsigned16(table.FreeCode);
    std::size_t OldCode = as_unsigned16(table.OldCode);
    std::size_t oldLength = Kept.length[OldCode];  // kept at hand from one code to the next
    unsigned width = table.width;
    std::uint32_t mask = (1U << width) - 1U;  // MaxCode - 1: a free code past it widens the codes

    // Places a code and defines the entry it ends, if it is a kept short string with room
    // in the row; false, with nothing done, if it is not.
    auto step = [&](std::size_t Code) {
        const std::size_t length = Kept.length[Code];
        if (length - 1U >= ShortString || out >= clear) [[unlikely]] return false;
        const ShortPixels* const pixels = Kept.pixels + Code;
        const std::uint8_t FinChar = pixels->pixel[0];
        std::memcpy(out, pixels->pixel, 16);
        out += length;
        Prefix[FreeCode] = static_cast<std::uint16_t>(OldCode);
        Suffix[FreeCode] = FinChar;
        if (oldLength - 1U < ShortString - 1U) [[likely]] {  // KeepLonger's short case, kept in the loop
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
        return true;
    };

    // The codes are taken by their place in the sub-block, four at a time from one load
    // while all four lie in it, so that taking one does not wait for the one before. Those
    // taken past a code that widens the codes, or one that is not placed here, are dropped,
    // and taken again from the place after it. The four steps are written out, each with its
    // own shift, so that the compiler keeps them in one straight run.
    std::uint32_t place = state.codes.Place();
    std::uint32_t end = as_unsigned16(CompDataCount) * 8U;
    std::size_t Code = as_unsigned16(first);
    std::uint8_t FinChar = table.FinChar;
    if (step(Code)) {
        for (;;) {
            if (FreeCode > mask) {
                if (width == MaxCodeBits) {  // the table is full now
                    const Taken taken = CodeAcross(fh, place, width, mask);
                    Code = taken.code;
                    place = taken.place;
                    break;
                }
                ++width;
                mask = mask << 1 | 1U;
            }
            if (place + 4 * width <= end) {
                const std::uint64_t bits = BitsAt(place);
                Code = bits & mask;
                place += width;
                if (!step(Code)) break;
                if (FreeCode > mask) continue;
                Code = bits >> width & mask;
                place += width;
                if (!step(Code)) break;
                if (FreeCode > mask) continue;
                Code = bits >> 2 * width & mask;
                place += width;
                if (!step(Code)) break;
                if (FreeCode > mask) continue;
                Code = bits >> 3 * width & mask;
                place += width;
                if (!step(Code)) break;
            } else {
                const Taken taken = CodeAcross(fh, place, width, mask);
                Code = taken.code;
                place = taken.place;
                end = as_unsigned16(CompDataCount) * 8U;
                if (!step(Code)) break;
            }
        }
        FinChar = Kept.pixels[OldCode].pixel[0];  // the first pixel of the last string placed
    }
    state.codes = CodeCursor::At(place);
    raster.x = static_cast<std::uint32_t>(out - raster.base);
    table = TableState{static_cast<std::int16_t>(FreeCode), static_cast<std::int16_t>(1 << width),
                       static_cast<std::int16_t>(OldCode), FinChar, width};
    return static_cast<std::int16_t>(Code);
}
