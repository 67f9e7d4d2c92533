// The decode loop: the common case in a run of its own, and the codes it leaves to the rest.
#include "decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// What the decode loop carries from one code to the next.
struct Carry {
    CodeWidth codes;
    std::size_t oldCode;
    std::size_t oldLength;  // the length of OldCode's string in the table, 0 when walked
    std::uint8_t finChar;   // the first pixel of the string last placed
};

// Eight bytes of the sub-block from place's byte, next bit lowest: the bits of the codes that
// start at place (the slack after the sub-block keeps the load inside its bytes).
inline std::uint64_t BitsAt(const std::uint8_t* data, std::uint32_t place) {
    const std::uint8_t* const at = data + (place >> 3);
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
[[gnu::noinline]] Taken CodeAcross(CodeReader& reader, ByteStream& bytes, std::uint32_t place, unsigned width,
                                   std::uint32_t mask) {
    CodeCursor codes = CodeCursor::At(reader, place);
    const std::uint32_t code = codes.Next(reader, bytes, width, mask);
    return Taken{code, codes.Place()};
}

struct Placed {
    RasterCursor raster;
    std::uint8_t finChar;
};

// A string with a length that does not end inside the strip's room: gathered whole, then
// placed once the strip's complete rows have gone (or dropped where there is no row).
[[gnu::noinline]] Placed PlaceAcross(ImageWork& work, RasterCursor raster, std::size_t code, std::size_t length) {
    DecoderState& state = work.state;
    WriteString(state.strings, code, length, state.gathered);
    raster = work.raster.Put(state.rows, raster, state.gathered, static_cast<std::uint32_t>(length));
    return Placed{raster, state.gathered[0]};
}

// What the short run carries in and out.
// (no two neighbours of one type, so that they are read back one by one: a wide load of
// two would wait for both the narrower stores that wrote them)
struct ShortCarry {
    std::uint8_t* out;
    std::size_t oldCode;
    std::uint32_t place;
    std::uint8_t finChar;
    std::size_t oldLength;
    std::uint32_t code;  // in hand, not yet placed
};

// The strings shorter than a chunk: what most codes of a photograph or of noise are.
inline constexpr std::size_t ShortPixels = ChunkPixels - 1;

// The common case in a loop of its own, which calls nothing, so that everything it carries
// stays in registers: codes whose strings are shorter than a chunk, after a code whose
// string is too (so that the entry defined fits in one chunk). The codes are taken in runs
// short enough that none can reach the strip's end, the sub-block's end or the code that
// widens the codes, so that the loop checks nothing but each string's length; and so the
// entries are written by DefineEntry, the part of DefineNext that a full table and a
// widening leave out. Stops at the first code in hand that is not such a code, unplaced, or
// where a run could not take one more.
template <bool FullTable>
[[gnu::always_inline]] inline CodeWidth ShortSteps(Tables& tables, StringTable& table, const std::uint8_t* data,
                                                   ShortCarry& carry, CodeWidth codes, std::uint8_t* chunkRoom,
                                                   std::uint32_t end) {
    // (the tables, the strip and the sub-block's bytes do not overlap: said so, the loop need
    // not read the sub-block again after every entry it writes)
    std::uint16_t* __restrict const prefix = tables.Prefix;
    std::uint8_t* __restrict const suffix = tables.Suffix;
    const std::uint8_t* __restrict const bytes = data;
    std::uint8_t* out = carry.out;
    std::uint32_t place = carry.place;
    std::uint32_t code = carry.code;
    std::size_t oldCode = carry.oldCode;
    std::size_t oldLength = carry.oldLength;
    // (the codes do not widen in a run)
    const std::uint32_t mask = codes.mask;
    const unsigned width = codes.width;
    std::size_t freeCode = codes.freeCode;
    for (;;) {
        // Each code moves out by less than a chunk and place by at most MaxCodeBits.
        std::size_t run = out < chunkRoom ? static_cast<std::size_t>(chunkRoom - out) / ShortPixels : 0;
        run = std::min<std::size_t>(run, place < end ? (end - place) / MaxCodeBits : 0);
        // (smallest code sizes: the free code starts past the width's mask, and the next
        // definition widens the codes)
        if constexpr (!FullTable) run = freeCode < mask ? std::min<std::size_t>(run, mask - freeCode) : 0;
        if (run == 0) break;
        for (; run != 0; --run) {
            const std::size_t length = table.length[code];
            if (length - 1U >= ShortPixels) goto done;
            const Chunk& chunk = table.last[code];
            const std::uint8_t first = chunk.pixel[0];
            std::memcpy(out, chunk.pixel, ChunkPixels);
            out += length;
            if constexpr (!FullTable) {  // (a full table defines nothing)
                // (what the run keeps: the previous string is shorter than a chunk)
                if (oldLength - 1U >= ShortPixels) __builtin_unreachable();
                DefineEntry(prefix, suffix, table, freeCode++, oldCode, oldLength, first);
            }
            oldCode = code;
            oldLength = length;
            code = static_cast<std::uint32_t>(BitsAt(bytes, place)) & mask;
            place += width;
        }
    }
done:
    const std::uint8_t finChar = out != carry.out ? table.last[oldCode].pixel[0] : carry.finChar;
    carry = ShortCarry{out, oldCode, place, finChar, oldLength, code};
    return CodeWidth{freeCode, width, mask};
}

// Answers the codes' width as the run leaves it. (At the start of a cache line, as the decode
// loop is: otherwise the speed of the loop moves by a tenth with where the linker puts it.)
[[gnu::noinline, gnu::aligned(64)]] CodeWidth ShortRun(Tables& tables, StringTable& table, const std::uint8_t* data,
                                                       ShortCarry& carry, CodeWidth codes, std::uint8_t* chunkRoom,
                                                       std::uint32_t end) {
    if (codes.freeCode >= TableSize) return ShortSteps<true>(tables, table, data, carry, codes, chunkRoom, end);
    return ShortSteps<false>(tables, table, data, carry, codes, chunkRoom, end);
}

// The fast run's steps, over FastRun's own locals (a closure over them, as a lambda's would
// be): what the run carries from code to code, and where in the strip it writes. Every step
// is inlined into FastRun, so that those locals stay in registers.
struct FastSteps {
    ImageWork& work;
    StringTable& table;
    RasterCursor& raster;
    CodeWidth& codes;
    std::size_t& oldCode;
    std::size_t& oldLength;  // the length of OldCode's string in the table, 0 when walked
    std::uint8_t& finChar;
    // Where there is no strip, nothing fits in it, and every string goes through PlaceAcross.
    std::uint8_t*& base;
    std::uint8_t*& out;
    std::uint8_t*& chunkRoom;  // below this, a chunk written at out ends inside the strip
    std::uint8_t*& rowEnd;     // the strip's end
    std::size_t longest;

    [[gnu::always_inline]] void TakeRow() {
        base = raster.base != nullptr ? raster.base : work.state.rows.own;
        out = base + raster.x;
        chunkRoom = base + (raster.end > ChunkPixels ? raster.end - ChunkPixels : 0);
        rowEnd = base + raster.end;
    }

    // Places a string of the given length where it ends with room for a chunk after it, or
    // once the strip's complete rows have gone.
    [[gnu::always_inline]] void PlaceLonger(std::size_t code, std::size_t length) {
        if (static_cast<std::ptrdiff_t>(length) < rowEnd - out) {
            WriteString(table, code, length, out);
            finChar = *out;
            out += length;
            return;
        }
        raster.x = static_cast<std::uint32_t>(out - base);
        const Placed placed = PlaceAcross(work, raster, code, length);
        raster = placed.raster;
        finChar = placed.finChar;
        TakeRow();
    }

    // Places a code and defines the entry it ends: 0 when it is not placed here (nothing
    // done), 1 when it is, 2 when that also widened the codes.
    [[gnu::always_inline]] int Step(std::size_t code) {
        const std::size_t length = table.length[code];
        if (length - 1U < ChunkPixels && out < chunkRoom) [[likely]] {  // a short string
            const Chunk& chunk = table.last[code];
            finChar = chunk.pixel[0];
            std::memcpy(out, chunk.pixel, ChunkPixels);
            out += length;
        } else if (length - 1U < longest) {  // a longer one, or one that reaches the strip's end
            PlaceLonger(code, length);
        } else if (length == 0 && code == codes.freeCode && oldLength - 1U < longest - 1U) {
            // The code about to be defined is the previous string and its first pixel: it is
            // defined first, then placed like any other.
            const bool widened = DefineNext(work.tables, table, codes, oldCode, oldLength, finChar);
            oldCode = code;
            oldLength = oldLength + 1;
            PlaceLonger(code, oldLength);
            return widened ? 2 : 1;
        } else {
            return 0;
        }
        const bool widened = DefineNext(work.tables, table, codes, oldCode, oldLength, finChar);
        oldCode = code;
        oldLength = length;
        return widened ? 2 : 1;
    }
};

// Places codes and defines their entries for as long as each has a length in the table (or
// is the code about to be defined) and is no longer than the longest string; answers the
// first code that is not such a code, still to be placed. A function of its own, so that
// what it carries stays in registers. The codes are taken by their place in the sub-block,
// each with one load of the eight bytes from its first (the slack after the sub-block keeps the
// load inside its bytes), so that taking one does not wait for the one before. A code that may
// run past the sub-block in hand goes through the code reader.
std::uint32_t FastRun(ByteStream& bytes, ImageWork& work, Carry& carry, RasterCursor& raster, std::uint32_t first,
                      std::size_t longest) {
    // (a longest string shorter than a chunk is left to the general path)
    if (longest < ChunkPixels) return first;
    CodeReader& reader = work.reader;
    StringTable& table = work.state.strings;
    CodeWidth codes = carry.codes;
    std::size_t oldCode = carry.oldCode;
    std::size_t oldLength = carry.oldLength;
    std::uint8_t finChar = carry.finChar;
    std::uint8_t* base = nullptr;
    std::uint8_t* out = nullptr;
    std::uint8_t* chunkRoom = nullptr;
    std::uint8_t* rowEnd = nullptr;
    FastSteps steps{work, table, raster, codes, oldCode, oldLength, finChar, base, out, chunkRoom, rowEnd, longest};
    steps.TakeRow();
    CodeCursor cursor{};
    cursor.Load(reader);
    std::uint32_t place = cursor.Place();
    std::uint32_t end = Unsigned16(reader.CompDataCount) * 8U;
    // (in a local: a store into the rows could otherwise make it be read again for each code)
    const std::uint8_t* data = reader.Data;
    std::uint32_t code = first;
    bool moved = false;
    for (;;) {
        if (oldLength - 1U < ShortPixels && table.length[code] - 1U < ShortPixels && out < chunkRoom) {
            ShortCarry run{out, oldCode, place, finChar, oldLength, code};
            codes = ShortRun(work.tables, table, data, run, codes, chunkRoom, end);
            out = run.out;
            moved = moved || run.place != place;
            place = run.place;
            code = run.code;
            oldCode = run.oldCode;
            oldLength = run.oldLength;
            finChar = run.finChar;
        }
        if (steps.Step(code) == 0) break;
        moved = true;
        const unsigned width = codes.width;
        if (place + width > end) {
            const Taken taken = CodeAcross(reader, bytes, place, width, codes.mask);
            code = taken.code;
            place = taken.place;
            end = Unsigned16(reader.CompDataCount) * 8U;
            data = reader.Data;
            continue;
        }
        code = static_cast<std::uint32_t>(BitsAt(data, place)) & codes.mask;
        place += width;
    }
    if (moved) CodeCursor::At(reader, place).Store(reader);
    raster.x = static_cast<std::uint32_t>(out - base);
    carry = Carry{codes, oldCode, oldLength, finChar};
    return code;
}

// Places a code that the fast run leaves: one without a length (walked through Prefix and
// Suffix), or one not yet in the table (the previous string followed by the first pixel in
// hand). False for a string too long to place (string too long), with nothing placed.
bool PlaceOther(ImageWork& work, Carry& carry, RasterCursor& raster, std::size_t code, const ImageCodes& image) {
    const StringTable& table = work.state.strings;
    std::uint8_t* const gathered = work.state.gathered;
    std::size_t length = 0;
    if (code < carry.codes.freeCode) {
        length = table.length[code];
        if (length > image.longest) return false;
        if (length != 0) {
            WriteString(table, code, length, gathered);
        } else {
            length = WalkString(work.tables, code, 0, image.pixelMax, image.longest, gathered);
            if (length == 0) return false;
        }
    } else {
        // A code above the free code is taken as the free code (codes above the free code).
        const std::uint8_t last = carry.finChar;
        length = table.length[carry.oldCode];
        if (length != 0) {
            if (length >= image.longest) return false;
            WriteString(table, carry.oldCode, length, gathered);
        } else {
            length = WalkString(work.tables, carry.oldCode, 1, image.pixelMax, image.longest, gathered);
            if (length == 0) return false;
        }
        gathered[length++] = last;
    }
    carry.finChar = gathered[0];
    raster = work.raster.Put(work.state.rows, raster, gathered, static_cast<std::uint32_t>(length));
    return true;
}

// How the data ended at the end code the code reader answered.
GifEnd AtTheEndCode(const CodeReader& reader) {
    if (reader.ReadError != 0) return GifEnd::ReadFailure;
    if (reader.DataEnded != 0) return GifEnd::EarlyTerminator;
    return GifEnd::EndCode;
}

// The code after a clear code, and the first of the data, which starts as if one had come (no
// clear first): further clear codes clear again (clear after a clear), an end code ends the data
// (end after a clear), and any other code is placed at once as a pixel, its low 8 bits, without
// a look-up and without an entry (code after a clear). After a clear, a failed read's end code
// is placed too, and the image ends at the next code whatever it is (read failure after a
// clear). Answers whether the data goes on, with the code in hand; else end says how it ended.
bool AfterAClear(ByteStream& bytes, const ImageCodes& image, ImageWork& work, Carry& carry, RasterCursor& raster,
                 std::uint32_t& code, GifEnd& end) {
    StringTable& table = work.state.strings;
    CodeReader& reader = work.reader;
    const std::uint32_t firstMask = (1U << image.firstWidth) - 1U;
    while (code == image.clearCode) {
        table.Forget(image.firstFree, carry.codes.freeCode);
        carry.codes = CodeWidth{image.firstFree, image.firstWidth, firstMask};
        code = reader.ReadCode(bytes, carry.codes.width);
    }
    if (code == image.endCode && reader.ReadError == 0) {
        end = AtTheEndCode(reader);
        return false;
    }
    carry.oldCode = code;
    carry.oldLength = table.length[code];
    carry.finChar = static_cast<std::uint8_t>(code);
    raster = work.raster.Put(work.state.rows, raster, &carry.finChar, 1);
    code = reader.ReadCode(bytes, carry.codes.width);
    if (reader.ReadError != 0 && code != image.endCode) {
        end = GifEnd::ReadFailureAfterClear;
        return false;
    }
    return true;
}

}  // namespace

[[gnu::aligned(64)]] GifEnd DecodeData(ByteStream& bytes, const ImageCodes& image, ImageWork& work) {
    StringTable& table = work.state.strings;
    CodeReader& reader = work.reader;
    table.Reset(image.pixelMax);
    const std::uint32_t firstMask = (1U << image.firstWidth) - 1U;
    Carry carry{CodeWidth{image.firstFree, image.firstWidth, firstMask}, 0, 0, 0};
    RasterCursor raster = work.raster.Begin(work.state.rows);
    GifEnd end = GifEnd::EndCode;
    std::uint32_t code = reader.ReadCode(bytes, carry.codes.width);
    bool goesOn = false;
    if (code == image.endCode) {
        end = AtTheEndCode(reader);  // (a first read that fails ends the data, as an end code there does)
    } else {
        goesOn = AfterAClear(bytes, image, work, carry, raster, code, end);
    }
    while (goesOn) {
        code = FastRun(bytes, work, carry, raster, code, image.longest);
        if (code == image.endCode) {
            end = AtTheEndCode(reader);
            break;
        }
        if (code == image.clearCode) {
            goesOn = AfterAClear(bytes, image, work, carry, raster, code, end);
            continue;
        }
        if (!PlaceOther(work, carry, raster, code, image)) {
            end = GifEnd::StringTooLong;
            break;
        }
        DefineNext(work.tables, table, carry.codes, carry.oldCode, carry.oldLength, carry.finChar);
        carry.oldCode = code;
        carry.oldLength = table.length[code];
        code = reader.ReadCode(bytes, carry.codes.width);
    }
    work.raster.EndStrip(work.state.rows, raster);
    reader.CodeSize = static_cast<std::uint8_t>(carry.codes.width);
    return end;
}
