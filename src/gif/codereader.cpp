// Data sub-block code reader: the reading of sub-blocks.
#include "codereader.h"

void CodeReader::Reset() {
    ByteBuf = 0;
    BitsLeft = 0;
    ReadError = 0;
    DataEnded = 0;
    CompDataCount = 0;
    CompDataPointer = 0;
    Data = CompData;
}

bool CodeReader::NextSubBlock(ByteStream& bytes) {
    if (sink != nullptr && sink->full) {  // rows nobody takes are not decoded
        DataEnded = 1;
        return false;
    }
    const int size = bytes.Byte();
    if (size < 0) {  // read failure: no length byte
        if (report != nullptr) report->ReadFailed();
        ReadError = 1;
        return false;
    }
    if (size == 0) {
        // early terminator: a zero-length sub-block where a code still needs bits ends the data
        DataEnded = 1;
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(size);
    if (const std::uint8_t* ahead = bytes.Ahead(count + SubBlockSlack); ahead != nullptr) {
        Data = ahead;  // (read where it lies: the bytes after it stand for the slack)
        bytes.Pass(count);
        CompDataCount = static_cast<std::int16_t>(size);
        CompDataPointer = 0;
        return true;
    }
    Data = CompData;
    if (!bytes.Read(CompData, count)) {  // read failure
        if (report != nullptr) report->ReadFailed();
        ReadError = 1;
        return false;
    }
    CompDataCount = static_cast<std::int16_t>(size);
    CompDataPointer = 0;
    return true;
}
