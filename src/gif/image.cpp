// Image block decoder: descriptor, colour table and the LZW data of one image.
#include <cstdio>
#include <cstring>

#include "../canvas.h"
#include "../driver.h"
#include "../wrap16.h"
#include "decoder.h"
#include "raster.h"
#include "strings.h"

std::uint16_t Prefix[TableSize];
std::uint8_t Suffix[TableSize];
std::uint8_t OutCode[OutStackSize];
DecoderSetup Setup;

namespace {

std::uint8_t Walked[TableSize];  // a string found by walking, first pixel first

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

// Walks a code's string through Prefix and Suffix and writes it first pixel first into
// Walked. Answers the string's length, or 0 when the string and the extra pixels to follow
// it would be more than longest pixels.
std::uint16_t Walk(std::int16_t code, std::uint32_t extra, std::uint16_t PixelMax, std::uint32_t longest) {
    std::uint32_t length = 1;
    for (std::int16_t at = code; as_unsigned16(at) > PixelMax; at = static_cast<std::int16_t>(Prefix[at])) {
        if (length + extra >= longest) return 0;
        ++length;
    }
    std::uint32_t k = length;
    std::int16_t at = code;
    while (as_unsigned16(at) > PixelMax) {
        Walked[--k] = Suffix[at];
        at = static_cast<std::int16_t>(Prefix[at]);
    }
    Walked[0] = static_cast<std::uint8_t>(at);
    return static_cast<std::uint16_t>(length);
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
    StartRaster(firstPass);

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
    ++CodeSize;
    const std::uint8_t InitCodeSize = CodeSize;
    const std::int16_t MaxCode = static_cast<std::int16_t>(1 << CodeSize);
    ResetCodeReader();
    const auto BitMask = static_cast<std::uint8_t>(colours - 1);
    // Codes up to BitMask are pixel values, but never a code from the clear code up: an
    // encoder may choose a minimum code size below the colour table's size, and then the
    // codes after the end code are table codes although the table has that many colours.
    const std::uint16_t PixelMax = BitMask < ClearCode ? BitMask : static_cast<std::uint16_t>(ClearCode - 1);

    ForgetKept(FirstFree, KeptTop);
    for (std::int16_t code = 0; code < FirstFree; ++code) {
        Kept.length[code] = as_unsigned16(code) <= PixelMax ? 1 : 0;
        Kept.pixels[code].pixel[0] = static_cast<std::uint8_t>(code);
    }
    KeptTop = TableSize;  // until the loop below says how far it defined codes

    // A stream that does not open with a clear code starts from code 0.
    Decoding state{};
    state.codes.Load();
    state.raster = RasterCursor::Here();
    TableState& table = state.table;
    table = TableState{FirstFree, MaxCode, 0, 0, CodeSize};
    CodeCursor& codes = state.codes;
    RasterCursor& raster = state.raster;
    std::int16_t& FreeCode = table.FreeCode;
    std::int16_t& OldCode = table.OldCode;
    std::uint8_t& FinChar = table.FinChar;
    unsigned& width = table.width;
    bool tooLong = false;
    const std::int16_t EndCode = EOFCode;

    // Places the string of any code but a kept short one, the clear code and the end code:
    // a long kept string, one found by walking, or, for a code not in the table yet, the
    // previous string followed by its own first pixel. False for a string too long to place.
    // Strings longer than the table holds can only come from a loop in the tables.
    const std::uint32_t longest = Setup.longestString != 0 && Setup.longestString < TableSize ? Setup.longestString : TableSize;
    auto placeOther = [&](std::int16_t code) {
        if (code < FreeCode) {
            const std::uint16_t length = Kept.length[code];
            if (length > longest) return false;
            if (length != 0 && length <= LongestString) {
                FinChar = KeptPixels(code)[0];
                raster.Put(KeptPixels(code), length);
                return true;
            }
            const std::uint16_t walked = Walk(code, 0, PixelMax, longest);
            if (walked == 0) return false;
            FinChar = Walked[0];
            raster.Put(Walked, walked);
            return true;
        }
        const std::uint8_t last = FinChar;
        const std::uint16_t oldLength = OldCode < FreeCode ? Kept.length[OldCode] : 0;
        if (oldLength != 0 && oldLength <= LongestString) {
            if (oldLength >= longest) return false;
            FinChar = KeptPixels(OldCode)[0];
            raster.Put(KeptPixels(OldCode), oldLength);
        } else {
            const std::uint16_t walked = Walk(OldCode, 1, PixelMax, longest);
            if (walked == 0) return false;
            FinChar = Walked[0];
            raster.Put(Walked, walked);
        }
        raster.Put(last);
        return true;
    };

    bool readFailed = false;
    std::int16_t Code = codes.Next(fh, width);
    for (;;) {
        if (Kept.length[Code] - 1U < ShortString) Code = ShortRun(state, fh, Code);  // long strings skip the call
        const std::uint16_t length = Kept.length[Code];
        if (length - 1U < ShortString) {  // near the row's end, or with the table full
            FinChar = Kept.pixels[Code].pixel[0];
            raster.Put(Kept.pixels[Code].pixel, length);
        } else if (Code == EndCode) {
            break;
        } else if (Code == ClearCode) {
            width = InitCodeSize;
            table.MaxCode = static_cast<std::int16_t>(1 << width);
            ForgetKept(FirstFree, FreeCode);
            FreeCode = FirstFree;
            Code = codes.Next(fh, width);
            OldCode = Code;
            // the code after a clear is placed as a pixel at once, whatever it is
            FinChar = static_cast<std::uint8_t>(Code);
            raster.Put(FinChar);
            Code = codes.Next(fh, width);
            // a read that failed after the clear, followed by one that did not, stops here
            if (ReadError != 0 && Code != EndCode) {
                readFailed = true;
                break;
            }
            continue;
        } else if (!placeOther(Code)) {
            tooLong = true;
            break;
        }
        table.Define(Code);
        Code = codes.Next(fh, width);
    }
    KeptTop = FreeCode;
    codes.Store();
    RestoreStray(raster);
    raster.Store();
    HandOverPartialRow();
    CodeSize = static_cast<std::uint8_t>(width);
    if (tooLong) {
        // a string longer than the output stack holds: none of its pixels is placed
        std::printf("\nCorrupt GIF file (OutCount)\n");
        return 1;
    }
    if (readFailed) return 1;

    if (DataEnded != 0) return 0;  // the terminator has been read already
    const int after = std::fgetc(fh);
    if (after == EOF) return 1;
    if (after != 0) {
        std::printf("Warning:  Unaligned packet.\n");
        return 0;
    }
    return 0;
}
