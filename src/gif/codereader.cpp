// Data sub-block code reader: LZW codes, least significant bit first, across sub-blocks.
#include <bit>
#include <cstdio>

#include "decoder.h"

std::uint8_t CompData[SubBlockSize];
std::int16_t CompDataCount;
std::int16_t CompDataPointer;
std::uint8_t ByteBuf;
std::uint8_t ReadMask;
std::int16_t ReadError;
std::int16_t DataEnded;
std::uint8_t CodeSize;
std::int16_t EOFCode;

void ResetCodeReader() {
    ReadMask = 0;
    ReadError = 0;
    DataEnded = 0;
    CompDataCount = 0;
    CompDataPointer = 0;
}

namespace {

// Reads the next sub-block into CompData. False when the code must end: after a
// failed read (message printed, ReadError set) or at an early block terminator.
bool NextSubBlock(std::FILE* fh) {
    const int size = std::fgetc(fh);
    if (size == EOF) {
        std::printf("\nI/O Error during decompression.\n");
        ReadError = 1;
        return false;
    }
    if (size == 0) {
        // a zero-length sub-block where a code still needs bits ends the data early
        DataEnded = 1;
        return false;
    }
    if (std::fread(CompData, 1, static_cast<std::size_t>(size), fh) < static_cast<std::size_t>(size)) {
        std::printf("\nI/O Error during decompression.\n");
        ReadError = 1;
        return false;
    }
    CompDataCount = static_cast<std::int16_t>(size);
    CompDataPointer = 0;
    return true;
}

}  // namespace

std::int16_t ReadCode(std::FILE* fh) {
    if (DataEnded != 0) return EOFCode;

    // The bits of a code are taken a byte's worth at a time: ReadMask marks the next
    // unused bit of ByteBuf, and a new byte (or sub-block) is fetched only when a bit
    // is still needed, so the stream is read at exactly the same moments as bit by bit.
    unsigned need = CodeSize;
    unsigned got = 0;
    std::uint32_t temp = 0;
    while (got < need) {
        if (ReadMask == 0) {
            if (CompDataPointer == CompDataCount && !NextSubBlock(fh)) return EOFCode;
            ReadMask = 1;
            ByteBuf = CompData[CompDataPointer++];
        }
        const unsigned used = static_cast<unsigned>(std::countr_zero(ReadMask));
        const unsigned avail = 8 - used;
        const unsigned take = need - got < avail ? need - got : avail;
        const std::uint32_t bits = (static_cast<std::uint32_t>(ByteBuf) >> used) & ((1U << take) - 1U);
        temp |= bits << got;
        got += take;
        ReadMask = static_cast<std::uint8_t>(used + take >= 8 ? 0U : 1U << (used + take));
    }
    return static_cast<std::int16_t>(temp);
}
