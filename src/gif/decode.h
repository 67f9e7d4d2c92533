// The decode loop: from codes to strings on the rows, defining the table's entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "raster.h"
#include "table.h"

// How an image's data ended, and so what the image decoder prints and answers.
enum class DataEnd {
    EndCode,                // the end code, then a block terminator (bytes after the end code): 0
    StreamEndsAfterData,    // stream ends after the data: the end code, then the end of the stream: 1
    UnalignedPacket,        // unaligned packet: the end code, then a byte that is no terminator: warning, 0
    EarlyTerminator,        // early terminator: a zero-length sub-block where a code needed bits: 0
    ReadFailure,            // read failure: a sub-block could not be read (the code reader says so): 1
    ReadFailureAfterClear,  // read failure after a clear: the read after a clear code failed, the next did not: 1
    StringTooLong,          // string too long: "Corrupt GIF file (OutCount)", 1
    CodeSizeTooLarge,       // code size too large: a minimum code size above 11, "Corrupt GIF file (code size)", 1
};

// Everything the decoder needs beyond the tables kept between images: the image decoder
// holds one for the time of an image (on its stack: no page of it is new after the first
// image), and StartRaster and DecodeData set it up.
struct DecoderState {
    StringTable strings;
    RowPlace rows;
    // a whole string, for one that does not fit in its row or is walked, with room for a
    // chunk after it
    alignas(ChunkPixels) std::uint8_t gathered[TableSize + ChunkPixels];
};

// The constants of one image's data.
struct ImageCodes {
    std::uint32_t clearCode;
    std::uint32_t endCode;
    std::uint32_t firstFree;
    unsigned firstWidth;     // the code width after a clear
    std::size_t pixelMax;    // codes up to this are pixel values
    std::size_t longest;     // the longest string placed, in pixels
};

// Decodes the data sub-blocks of one image from the code reader's place onto the rows
// (state.rows set by StartRaster), up to the end code or whatever ends them first. The byte
// after the data is not read here.
DataEnd DecodeData(std::FILE* fh, const ImageCodes& image, DecoderState& state);
