// Data sub-block code reader: the bit stream of an image's data, taken a code at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../wrap16.h"
#include "gif.h"

// The sub-block's bytes; a few more after them so that the codes near its end can be taken
// with one eight-byte load (what lies past CompDataCount is masked away).
inline constexpr int SubBlockSlack = 8;
extern std::uint8_t CompData[SubBlockSize + SubBlockSlack];
extern std::int16_t CompDataCount;
extern std::int16_t CompDataPointer;
extern std::uint64_t ByteBuf;    // bits taken from the sub-block but not yet used, next bit lowest
extern std::uint8_t BitsLeft;    // how many of them there are; 0: the next bit needs a new byte
extern std::int16_t ReadError;   // 1 after a failed sub-block read
extern std::int16_t DataEnded;   // 1 once a zero-length sub-block cut the data short (early terminator)
extern std::uint8_t CodeSize;
extern std::int16_t EOFCode;

// Resets the reader's place before the first code of an image.
void ResetCodeReader();

// Reads the next sub-block into CompData.
// False when the code must end instead (failed read, or an early block terminator).
bool NextSubBlock(std::FILE* fh);

// The code reader's place, copied into locals so that a decode loop keeps it in registers
// (stores into the canvas could otherwise alias it): load, take codes, store back.
struct CodeCursor {
    std::uint64_t bits;
    unsigned have;
    std::uint32_t pointer;

    void Load() {
        bits = ByteBuf;
        have = BitsLeft;
        pointer = as_unsigned16(CompDataPointer);
    }
    void Store() const {
        ByteBuf = bits;
        BitsLeft = static_cast<std::uint8_t>(have);
        CompDataPointer = static_cast<std::int16_t>(pointer);
    }

    // The place of the next unused bit in CompData: the bits held are the last ones taken
    // from it, since those of an earlier sub-block are used up before a new one is read.
    std::uint32_t Place() const { return pointer * 8 - have; }

    // The cursor whose next unused bit is at place, holding no more bits than it must.
    static CodeCursor At(std::uint32_t place) {
        const std::uint32_t byte = place >> 3;
        const unsigned offset = place & 7;
        if (offset == 0) return CodeCursor{0, 0, byte};
        return CodeCursor{static_cast<std::uint64_t>(CompData[byte] >> offset), 8 - offset, byte + 1};
    }

    // The next code of the given width, or EOFCode after a failed read (with ReadError set)
    // or once the data has ended early (early terminator). The bytes a code needs are taken at once, and a
    // sub-block is read only when a bit of it is needed, exactly as bit by bit.
    std::int16_t Next(std::FILE* fh, unsigned width) {
        return static_cast<std::int16_t>(Next(fh, width, (1U << width) - 1U));
    }

    // The same, for a caller that keeps the width's mask, (1 << width) - 1, at hand.
    std::uint32_t Next(std::FILE* fh, unsigned width, std::uint32_t mask) {
        if (have < width) {
            if (std::endian::native == std::endian::little && pointer + 8 <= as_unsigned16(CompDataCount)) {
                // Eight bytes of the sub-block in hand at once (in memory order, which is the
                // bit order only on a little-endian host). Those that do not fit whole beside
                // the bits held still land at their own places, so taking them again later
                // changes nothing.
                std::uint64_t eight;
                std::memcpy(&eight, CompData + pointer, 8);
                bits |= eight << have;
                const unsigned take = (63 - have) >> 3;
                pointer += take;
                have += 8 * take;
            } else {
                while (have < width) {
                    if (pointer == as_unsigned16(CompDataCount)) {
                        if (DataEnded != 0 || !NextSubBlock(fh)) {
                            bits = 0;  // the bits gathered for this code are dropped
                            have = 0;
                            pointer = as_unsigned16(CompDataCount);  // used up: a later call reads a length byte again
                            return as_unsigned16(EOFCode);
                        }
                        pointer = 0;
                    }
                    bits |= static_cast<std::uint64_t>(CompData[pointer++]) << have;
                    have += 8;
                }
            }
        }
        const auto code = static_cast<std::uint32_t>(bits) & mask;
        bits >>= width;
        have -= width;
        return code;
    }
};

// The next code of the given width from the module's reader state.
inline std::uint32_t ReadCode(std::FILE* fh, unsigned width) {
    CodeCursor cursor{};
    cursor.Load();
    const std::uint32_t code = cursor.Next(fh, width, (1U << width) - 1U);
    cursor.Store();
    return code;
}

// The next code of CodeSize bits.
inline std::int16_t ReadCode(std::FILE* fh) { return static_cast<std::int16_t>(ReadCode(fh, CodeSize)); }
