// Data sub-block code reader: the bit stream of an image's data, taken a code at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "bytes.h"
#include "gif.h"
#include "sinks.h"

// A few bytes more than a sub-block holds, so that the codes near its end can be taken with one
// eight-byte load (what lies past CompDataCount is masked away).
inline constexpr int SubBlockSlack = 8;

// The reader's place in the bit stream of one image, and the code width the decoder sets.
struct CodeReader {
    CodeReader() = default;
    CodeReader(const CodeReader&) = delete;  // (Data may point into CompData)
    CodeReader& operator=(const CodeReader&) = delete;

    std::uint8_t CompData[SubBlockSize + SubBlockSlack]{};  // the sub-block's bytes, where they are copied
    // The sub-block's bytes: where the stream holds them in memory with the slack after them
    // (a span, or the block a file was read in), read there; else copied into CompData.
    const std::uint8_t* Data = CompData;
    std::int16_t CompDataCount = 0;
    std::int16_t CompDataPointer = 0;
    std::uint64_t ByteBuf = 0;  // bits taken from the sub-block but not yet used, next bit lowest
    std::uint8_t BitsLeft = 0;  // how many of them there are; 0: the next bit needs a new byte
    std::int16_t ReadError = 0; // 1 after a failed sub-block read
    std::int16_t DataEnded = 0; // 1 once a zero-length sub-block cut the data short (early terminator)
    std::uint8_t CodeSize = 0;
    std::int16_t EOFCode = 0;
    Report* report = nullptr;   // told of every failed read
    const RowSink* sink = nullptr;  // where the rows go: once it is full, no sub-block more is read

    // Resets the place before the first code of an image.
    void Reset();

    // Reads the next sub-block (Data). False when the code must end instead (a failed
    // read, reported, or an early block terminator).
    bool NextSubBlock(ByteStream& bytes);

    // The next code of the given width, or of CodeSize bits.
    std::uint32_t ReadCode(ByteStream& bytes, unsigned width);
    std::int16_t ReadCode(ByteStream& bytes) { return static_cast<std::int16_t>(ReadCode(bytes, CodeSize)); }
};

// The reader's place, copied into locals so that a decode loop keeps it in registers (stores
// into the rows could otherwise alias it): load, take codes, store back.
struct CodeCursor {
    std::uint64_t bits;
    unsigned have;
    std::uint32_t pointer;

    void Load(const CodeReader& r) {
        bits = r.ByteBuf;
        have = r.BitsLeft;
        pointer = Unsigned16(r.CompDataPointer);
    }
    void Store(CodeReader& r) const {
        r.ByteBuf = bits;
        r.BitsLeft = static_cast<std::uint8_t>(have);
        r.CompDataPointer = static_cast<std::int16_t>(pointer);
    }

    // The place of the next unused bit in Data: the bits held are the last ones taken
    // from it, since those of an earlier sub-block are used up before a new one is read.
    std::uint32_t Place() const { return pointer * 8 - have; }

    // The cursor whose next unused bit is at place, holding no more bits than it must.
    static CodeCursor At(const CodeReader& r, std::uint32_t place) {
        const std::uint32_t byte = place >> 3;
        const unsigned offset = place & 7;
        if (offset == 0) return CodeCursor{0, 0, byte};
        return CodeCursor{static_cast<std::uint64_t>(r.Data[byte] >> offset), 8 - offset, byte + 1};
    }

    // The next code of the given width (mask = (1 << width) - 1), or EOFCode after a failed
    // read (with ReadError set) or once the data has ended early (early terminator). The bytes
    // a code needs are taken at once, and a sub-block is read only when a bit of it is needed,
    // exactly as bit by bit.
    std::uint32_t Next(CodeReader& r, ByteStream& bytes, unsigned width, std::uint32_t mask) {
        if (have < width) {
            if (std::endian::native == std::endian::little && pointer + 8 <= Unsigned16(r.CompDataCount)) {
                // Eight bytes of the sub-block in hand at once (in memory order, which is the
                // bit order only on a little-endian host). Those that do not fit whole beside
                // the bits held still land at their own places, so taking them again later
                // changes nothing.
                std::uint64_t eight;
                std::memcpy(&eight, r.Data + pointer, 8);
                bits |= eight << have;
                const unsigned take = (63 - have) >> 3;
                pointer += take;
                have += 8 * take;
            } else {
                while (have < width) {
                    if (pointer == Unsigned16(r.CompDataCount)) {
                        if (r.DataEnded != 0 || !r.NextSubBlock(bytes)) {
                            bits = 0;  // the bits gathered for this code are dropped
                            have = 0;
                            pointer = Unsigned16(r.CompDataCount);  // used up: a later call reads a length byte again
                            return Unsigned16(r.EOFCode);
                        }
                        pointer = 0;
                    }
                    bits |= static_cast<std::uint64_t>(r.Data[pointer++]) << have;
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

inline std::uint32_t CodeReader::ReadCode(ByteStream& bytes, unsigned width) {
    CodeCursor cursor{};
    cursor.Load(*this);
    const std::uint32_t code = cursor.Next(*this, bytes, width, (1U << width) - 1U);
    cursor.Store(*this);
    return code;
}
