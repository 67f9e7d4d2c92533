// Data sub-block code reader: the state of the bit stream and the reading of sub-blocks.
#include <cstdio>

#include "codereader.h"

std::uint8_t CompData[SubBlockSize + SubBlockSlack];
std::int16_t CompDataCount;
std::int16_t CompDataPointer;
std::uint64_t ByteBuf;
std::uint8_t BitsLeft;
std::int16_t ReadError;
std::int16_t DataEnded;
std::uint8_t CodeSize;
std::int16_t EOFCode;

void ResetCodeReader() {
    ByteBuf = 0;
    BitsLeft = 0;
    ReadError = 0;
    DataEnded = 0;
    CompDataCount = 0;
    CompDataPointer = 0;
}

bool NextSubBlock(std::FILE* fh) {
    const int size = std::fgetc(fh);
    if (size == EOF) {  // read failure: no length byte
        std::printf("\nI/O Error during decompression.\n");
        ReadError = 1;
        return false;
    }
    if (size == 0) {
        // early terminator: a zero-length sub-block where a code still needs bits ends the data
        DataEnded = 1;
        return false;
    }
    if (std::fread(CompData, 1, static_cast<std::size_t>(size), fh) < static_cast<std::size_t>(size)) {  // read failure
        std::printf("\nI/O Error during decompression.\n");
        ReadError = 1;
        return false;
    }
    CompDataCount = static_cast<std::int16_t>(size);
    CompDataPointer = 0;
    return true;
}
