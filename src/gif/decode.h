// The decode loop: from codes to strings on the rows, defining the table's entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codereader.h"
#include "outcome.h"
#include "raster.h"
#include "table.h"

// What the decoder needs for one image beyond the state it keeps from image to image: the
// image decoder holds one for the time of an image (on its stack: no page of it is new after
// the first image), and Raster::Start and DecodeData set it up.
struct DecoderState {
    StringTable strings;
    RowPlace rows;
    // a whole string, for one that does not fit in its row or is walked, with room for a
    // chunk after it
    alignas(ChunkPixels) std::uint8_t gathered[TableSize + ChunkPixels];
};

// The state one image's decoding works on: the decoder's own, kept from image to image, and
// the image's.
struct ImageWork {
    CodeReader& reader;
    Tables& tables;
    Raster& raster;
    DecoderState& state;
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
// (work.raster started on work.state.rows), up to the end code or whatever ends them first.
// Answers how the data ended: EndCode, EarlyTerminator, ReadFailure, ReadFailureAfterClear or
// StringTooLong; the byte after the data is not read here.
GifEnd DecodeData(ByteStream& bytes, const ImageCodes& image, ImageWork& work);
