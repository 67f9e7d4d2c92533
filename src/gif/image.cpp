// Image block decoder: descriptor, colour table and the LZW data of one image.
#include <cstdio>
#include <cstring>

#include "../canvas.h"
#include "../driver.h"
#include "../wrap16.h"
#include "decoder.h"
#include "raster.h"

std::uint16_t Prefix[TableSize];
std::uint8_t Suffix[TableSize];
std::uint8_t OutCode[OutStackSize];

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

}  // namespace

std::uint16_t DoImage(std::FILE* fh) {
    std::printf("Image #%ld encountered.\n", static_cast<long>(ImageNumber));
    ++ImageNumber;

    ReadDescriptor(fh);
    interleave = (idesc.id_Info & InterlaceFlag) != 0 ? 1 : 0;
    std::printf("Xpos from %d to %d, Ypos from %d to %d, %sinterlaced.\n", int{wrap16(idesc.id_Left)},
                int{wrap16(idesc.id_Left + idesc.id_Width - 1)}, int{wrap16(idesc.id_Top)},
                int{wrap16(idesc.id_Top + idesc.id_Height - 1)}, interleave == 1 ? "" : "not ");

    const std::int16_t colours = ReadLocalColours(fh);
    Ypos = 0;
    Xpos = 0;

    const int minimum = std::fgetc(fh);
    if (minimum == EOF) ERROR("\n......I/O Error during decompression.\n");
    if (minimum > MaxMinCodeSize) {
        // a first free code past the 4096-entry table cannot be decoded
        std::printf("\nCorrupt GIF file (code size)\n");
        return 1;
    }
    CodeSize = static_cast<std::uint8_t>(minimum);

    const std::int16_t ClearCode = static_cast<std::int16_t>(1 << CodeSize);
    EOFCode = static_cast<std::int16_t>(ClearCode + 1);
    const std::int16_t FirstFree = static_cast<std::int16_t>(ClearCode + 2);
    std::int16_t FreeCode = FirstFree;
    ++CodeSize;
    const std::uint8_t InitCodeSize = CodeSize;
    std::int16_t MaxCode = static_cast<std::int16_t>(1 << CodeSize);
    std::int16_t OutCount = 0;
    ResetCodeReader();
    const auto BitMask = static_cast<std::uint8_t>(colours - 1);
    // Codes up to BitMask are pixel values, but never a code from the clear code up: an
    // encoder may choose a minimum code size below the colour table's size, and then the
    // codes after the end code are table codes although the table has that many colours.
    const std::uint16_t PixelMax = BitMask < ClearCode ? BitMask : static_cast<std::uint16_t>(ClearCode - 1);

    // A stream that does not open with a clear code starts from code 0.
    std::int16_t OldCode = 0;
    std::uint8_t FinChar = 0;

    std::int16_t Code = ReadCode(fh);
    while (Code != EOFCode) {
        if (ReadError != 0) return 1;
        if (Code == ClearCode) {
            CodeSize = InitCodeSize;
            MaxCode = static_cast<std::int16_t>(1 << CodeSize);
            FreeCode = FirstFree;
            Code = ReadCode(fh);
            OldCode = Code;
            // the code after a clear is placed as a pixel at once, whatever it is
            FinChar = static_cast<std::uint8_t>(Code);
            AddPixel(FinChar);
        } else {
            const std::int16_t InCode = Code;
            std::int16_t CurCode = Code;
            if (CurCode >= FreeCode) {
                // not in the table yet: the previous string followed by its own first pixel
                CurCode = OldCode;
                OutCode[OutCount++] = FinChar;
            }
            while (as_unsigned16(CurCode) > PixelMax) {
                if (OutCount > OutStackSize - 1) {
                    std::printf("\nCorrupt GIF file (OutCount)\n");
                    return 1;
                }
                OutCode[OutCount++] = Suffix[CurCode];
                CurCode = static_cast<std::int16_t>(Prefix[CurCode]);
            }
            FinChar = static_cast<std::uint8_t>(CurCode);
            AddPixel(FinChar);
            for (std::int16_t index = static_cast<std::int16_t>(OutCount - 1); index >= 0; --index) {
                AddPixel(OutCode[index]);
            }
            OutCount = 0;

            if (FreeCode < TableSize) {  // a full table defines nothing more
                Prefix[FreeCode] = static_cast<std::uint16_t>(OldCode);
                Suffix[FreeCode] = FinChar;
                ++FreeCode;
                if (FreeCode >= MaxCode && CodeSize < MaxCodeBits) {
                    ++CodeSize;
                    MaxCode = static_cast<std::int16_t>(MaxCode << 1);
                }
            }
            OldCode = InCode;
        }
        Code = ReadCode(fh);
    }

    if (DataEnded != 0) return 0;  // the terminator has been read already
    const int after = std::fgetc(fh);
    if (after == EOF) return 1;
    if (after != 0) {
        std::printf("Warning:  Unaligned packet.\n");
        return 0;
    }
    return 0;
}
