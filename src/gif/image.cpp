// Image block decoder: descriptor, colour table and the LZW data of one image.
#include "image.h"

#include <cstdio>
#include <cstring>

#include "../canvas.h"
#include "../driver.h"
#include "../wrap16.h"
#include "codereader.h"
#include "decode.h"
#include "raster.h"
#include "table.h"

DecoderSetup Setup;
static_assert(DecoderSetup{}.longestString == ClassicLongestString, "the classic program's longest string");

namespace {

void ReadDescriptor(std::FILE* fh) {
    std::uint8_t raw[ImageDescriptorBytes];
    if (std::fread(raw, 1, ImageDescriptorBytes, fh) < ImageDescriptorBytes) {
        ERROR("Error reading image descriptor.\n");
    }
    std::memcpy(&idesc.id_Left, raw + 0, 2);
    std::memcpy(&idesc.id_Top, raw + 2, 2);
    std::memcpy(&idesc.id_Width, raw + 4, 2);
    std::memcpy(&idesc.id_Height, raw + 6, 2);
    idesc.id_Info = raw[8];
    FlipWord(&idesc.id_Left);
    FlipWord(&idesc.id_Top);
    FlipWord(&idesc.id_Width);
    FlipWord(&idesc.id_Height);
}

// Sets up LocalColourTable for this image; answers its number of entries.
std::int16_t ReadLocalColours(std::FILE* fh) {
    if ((idesc.id_Info & ColourTableFlag) != 0) {
        const std::int16_t colours = ColourCount(idesc.id_Info);
        std::printf("Local colour map contains %d entries.\n", int{colours});
        for (std::int16_t index = 0; index < colours; ++index) {
            if (std::fread(&LocalColourTable[index], 1, 3, fh) < 3) ERROR("......Error reading local colour\n");
        }
        return colours;
    }
    // Without a table of its own the image takes the screen's count of global entries,
    // whether or not the screen had a table; the entries above keep what they held.
    const std::int16_t colours = ColourCount(gdesc.gd_ColInfo);
    std::memcpy(LocalColourTable, GlobalColourTable, static_cast<std::size_t>(colours) * sizeof(RGB));
    return colours;
}

// The codes of an image whose minimum code size is minimum (0 to 11) and whose colour
// table has the given number of entries.
ImageCodes CodesOf(int minimum, std::int16_t colours) {
    const std::uint32_t ClearCode = 1U << minimum;
    const auto BitMask = static_cast<std::uint8_t>(colours - 1);
    // Pixel values: codes up to BitMask, but never a code from the clear code up. An encoder
    // may choose a minimum code size below the colour table's size, and then the codes after
    // the end code are table codes although the table has that many colours.
    const std::size_t PixelMax = BitMask < ClearCode ? BitMask : ClearCode - 1;
    // Strings longer than the table holds can only come from a loop in the tables.
    const std::size_t longest =
        Setup.longestString != 0 && Setup.longestString < TableSize ? Setup.longestString : std::size_t{TableSize};
    return ImageCodes{ClearCode, ClearCode + 1, ClearCode + 2, static_cast<unsigned>(minimum + 1), PixelMax, longest};
}

// The byte after the data, where the data ended at the end code (or a failed read).
DataEnd ReadTheByteAfter(DataEnd end, std::FILE* fh) {
    if (end != DataEnd::EndCode && end != DataEnd::ReadFailure) return end;
    const int after = std::fgetc(fh);
    if (after == EOF) return end == DataEnd::EndCode ? DataEnd::StreamEndsAfterData : DataEnd::ReadFailure;
    if (after != 0) return DataEnd::UnalignedPacket;
    return DataEnd::EndCode;
}

// What the image decoder prints for the way an image's data ended, and its answer: 0 reads
// on, 1 stops the block loop.
std::uint16_t Answer(DataEnd end) {
    switch (end) {
        case DataEnd::EndCode:
        case DataEnd::EarlyTerminator:  // the terminator has been read already
            return 0;
        case DataEnd::UnalignedPacket:
            std::printf("Warning:  Unaligned packet.\n");
            return 0;
        case DataEnd::StreamEndsAfterData:
        case DataEnd::ReadFailure:
        case DataEnd::ReadFailureAfterClear:
            return 1;
        case DataEnd::StringTooLong:
            // a string longer than the longest allowed: none of its pixels is placed
            std::printf("\nCorrupt GIF file (OutCount)\n");
            return 1;
        case DataEnd::CodeSizeTooLarge:
            // a first free code past the 4096-entry table cannot be decoded
            std::printf("\nCorrupt GIF file (code size)\n");
            return 1;
    }
    return 1;
}

}  // namespace

std::uint16_t DoImage(std::FILE* fh) {
    std::printf("Image #%ld encountered.\n", static_cast<long>(ImageNumber));
    ++ImageNumber;

    ReadDescriptor(fh);
    const std::uint16_t firstPass = (idesc.id_Info & InterlaceFlag) != 0 ? 1 : 0;
    std::printf("Xpos from %d to %d, Ypos from %d to %d, %sinterlaced.\n", int{wrap16(idesc.id_Left)},
                int{wrap16(idesc.id_Left + idesc.id_Width - 1)}, int{wrap16(idesc.id_Top)},
                int{wrap16(idesc.id_Top + idesc.id_Height - 1)}, firstPass == 1 ? "" : "not ");

    const std::int16_t colours = ReadLocalColours(fh);
    if (Setup.rowDone == nullptr) AdviseCanvasRows();
    DecoderState state;  // (not zeroed: what it holds is set up before it is read)
    StartRaster(state.rows, firstPass);

    const int minimum = std::fgetc(fh);
    if (minimum == EOF) ERROR("\n......I/O Error during decompression.\n");
    if (minimum > MaxMinCodeSize) return Answer(DataEnd::CodeSizeTooLarge);  // code size too large: nothing read

    const ImageCodes codes = CodesOf(minimum, colours);
    CodeSize = static_cast<std::uint8_t>(codes.firstWidth);
    EOFCode = static_cast<std::int16_t>(codes.endCode);
    ResetCodeReader();
    return Answer(ReadTheByteAfter(DecodeData(fh, codes, state), fh));
}
