// The reference image decoder: a literal rendering of the decoding rules.
#include "reference_decoder.h"

#include <cstring>

#include "base/fatal.h"
#include "base/wrap16.h"
#include "gif/raster.h"

namespace {

// The reference decoder's own state: its place in the bit stream, its raster position, and
// the code width; the tables, the descriptor and the colours are the decoder's.
struct Reference {
    std::uint8_t RefData[256];
    // RefCount is the length of the sub-block held in RefData and RefPointer the next byte to
    // take; when they are equal, a new sub-block is due.
    std::int16_t RefCount = 0;
    std::int16_t RefPointer = 0;
    std::uint8_t RefByte = 0;
    // The bit of RefByte to test next; 0 means the byte is used up.
    std::uint8_t RefMask = 0;
    std::int16_t RefError = 0;
    // Set once the empty sub-block that closes the data has been read. It stays set for the rest
    // of the image, so later reads take nothing more from the stream.
    std::int16_t RefEnded = 0;
    std::uint8_t RefStack[4096];  // the output stack, as deep as the longest string allows
    std::uint8_t CodeSize = 0;
    std::int16_t EOFCode = 0;
    std::uint16_t Xpos = 0;
    std::uint16_t Ypos = 0;
    // 0 for rows in plain order, 1 to 4 for the interlace passes, 5 when the image is full.
    std::uint16_t interleave = 0;
    const ImageDesc* idesc = nullptr;
    const Canvas* canvas = nullptr;

    std::int16_t RefReadCode(ByteStream* fh);
    void RefAddPixel(std::uint8_t index);
};

// Gathers CodeSize bits, lowest first, crossing bytes and sub-blocks as needed. With CodeSize 3,
// the byte 0x2C gives 4 (bits 0, 0, 1) and then 5 (bits 1, 0, 1). The end of the data and a failed
// read both answer EOFCode; RefEnded and RefError tell them apart from a real end code.
std::int16_t Reference::RefReadCode(ByteStream* fh) {
    if (RefEnded != 0) return EOFCode;
    std::int16_t temp = 0;
    const std::uint16_t DstMasked = static_cast<std::uint16_t>(1U << CodeSize);
    for (std::uint16_t mask = 1; mask != DstMasked; mask = static_cast<std::uint16_t>(mask << 1)) {
        if (RefMask == 0) {
            if (RefPointer == RefCount) {
                const int size = fh->Byte();
                if (size == EOF) {
                    std::printf("\nI/O Error during decompression.\n");
                    RefError = 1;
                    return EOFCode;
                }
                if (size == 0) {
                    RefEnded = 1;
                    return EOFCode;
                }
                // A size byte is at most 255, so a sub-block fits RefData.
                if (!fh->Read(RefData, static_cast<std::size_t>(size))) {
                    std::printf("\nI/O Error during decompression.\n");
                    RefError = 1;
                    return EOFCode;
                }
                RefCount = static_cast<std::int16_t>(size);
                RefPointer = 0;
            }
            RefMask = 1;
            RefByte = RefData[RefPointer++];
        }
        if ((RefMask & RefByte) != 0) temp = static_cast<std::int16_t>(temp | mask);
        // Shifting 0x80 left drops out of the eight bits and leaves 0, which makes the next turn
        // fetch a byte.
        RefMask = static_cast<std::uint8_t>(RefMask << 1);
    }
    return temp;
}

void Reference::RefAddPixel(std::uint8_t index) {
    if (interleave > 4) return;
    // Positions wrap at 16 bits: with id_Left 65535, the pixel at Xpos 1 lands in column 0.
    const std::uint16_t XStore = as_unsigned16(Xpos + idesc->id_Left);
    const std::uint16_t YStore = as_unsigned16(Ypos + idesc->id_Top);
    // A pixel outside the image or canvas is dropped, yet the position still advances below, so
    // the following pixels keep their places. Column canvas->width itself is let through; the
    // agreement test compares rows of width + 1 cells.
    if (Xpos < idesc->id_Width && Ypos < idesc->id_Height && YStore < canvas->height && XStore <= canvas->width) {
        canvas->BitPlane[YStore][XStore] = index;
    }
    Xpos = as_unsigned16(Xpos + 1);
    if (Xpos == idesc->id_Width) {
        Xpos = 0;
        Ypos = as_unsigned16(Ypos + LeaveStep[interleave]);
        if (Ypos >= idesc->id_Height) {
            // Passes whose first row lies beyond the image are skipped. With GIF's first rows 0,
            // 4, 2 and 1, a one-row interlaced image is finished after its first pass. Reaching 5
            // also ends the loop for an image of height 0.
            do {
                interleave = as_unsigned16(interleave + 1);
                if (interleave == 5) return;
                Ypos = LeaveFirst[interleave];
            } while (Ypos >= idesc->id_Height);
        }
    }
}

// Reads the descriptor, the colours and the LZW data of one image, placing pixels as strings are
// decoded. Answers 1 to stop the block loop and 0 to go on.
std::uint16_t DoImage(Reference& r, Decoder& d, ByteStream* fh, const GIFdescriptor& gdesc,
                      const RGB* GlobalColourTable) {
    ImageDesc& idesc = d.idesc;
    RGB* const LocalColourTable = d.LocalColourTable;
    std::uint16_t* const Prefix = d.tables.Prefix;
    std::uint8_t* const Suffix = d.tables.Suffix;
    std::uint8_t* const RefStack = r.RefStack;
    // References, because RefReadCode reads both members: a width changed in the loop below
    // applies from the very next code.
    std::uint8_t& CodeSize = r.CodeSize;
    std::int16_t& EOFCode = r.EOFCode;
    std::printf("Image #%ld encountered.\n", static_cast<long>(d.ImageNumber));
    ++d.ImageNumber;
    std::uint8_t raw[9];
    if (!fh->Read(raw, 9)) ERROR("Error reading image descriptor.\n");
    idesc.id_Left = static_cast<std::uint16_t>(raw[0] | raw[1] << 8);
    idesc.id_Top = static_cast<std::uint16_t>(raw[2] | raw[3] << 8);
    idesc.id_Width = static_cast<std::uint16_t>(raw[4] | raw[5] << 8);
    idesc.id_Height = static_cast<std::uint16_t>(raw[6] | raw[7] << 8);
    idesc.id_Info = raw[8];
    r.interleave = (idesc.id_Info & 0x40) != 0 ? 1 : 0;
    std::printf("Xpos from %d to %d, Ypos from %d to %d, %sinterlaced.\n", int{wrap16(idesc.id_Left)},
                int{wrap16(idesc.id_Left + idesc.id_Width - 1)}, int{wrap16(idesc.id_Top)},
                int{wrap16(idesc.id_Top + idesc.id_Height - 1)}, r.interleave == 1 ? "" : "not ");

    std::int16_t colours = 0;
    if ((idesc.id_Info & 0x80) != 0) {
        // The low three bits hold the exponent less one: 3 gives 16 entries, 7 gives 256.
        colours = static_cast<std::int16_t>(1 << ((idesc.id_Info & 7) + 1));
        std::printf("Local colour map contains %d entries.\n", int{colours});
        for (std::int16_t index = 0; index < colours; ++index) {
            if (!fh->Read(&LocalColourTable[index], 3)) ERROR("......Error reading local colour\n");
        }
    } else {
        colours = static_cast<std::int16_t>(1 << ((gdesc.gd_ColInfo & 7) + 1));
        // The global colours are copied so that LocalColourTable holds the image's colours in
        // either case.
        for (std::int16_t index = 0; index < colours; ++index) LocalColourTable[index] = GlobalColourTable[index];
    }
    r.Ypos = 0;
    r.Xpos = 0;

    const int size = fh->Byte();
    if (size == EOF) ERROR("\n......I/O Error during decompression.\n");
    // With 11, codes start 12 bits wide and the end code is 2049; anything larger would start
    // wider than the 12 bits at which growth stops.
    if (size > 11) {
        std::printf("\nCorrupt GIF file (code size)\n");
        return 1;
    }
    CodeSize = static_cast<std::uint8_t>(size);
    const std::int16_t ClearCode = static_cast<std::int16_t>(1 << CodeSize);
    EOFCode = static_cast<std::int16_t>(ClearCode + 1);
    const std::int16_t FirstFree = static_cast<std::int16_t>(ClearCode + 2);
    std::int16_t FreeCode = FirstFree;
    CodeSize = static_cast<std::uint8_t>(CodeSize + 1);
    const std::uint8_t InitCodeSize = CodeSize;
    std::int16_t MaxCode = static_cast<std::int16_t>(1 << CodeSize);
    std::int16_t OutCount = 0;
    // An empty mask with count equal to pointer makes the first read fetch a sub-block.
    r.RefMask = 0;
    r.RefError = 0;
    r.RefEnded = 0;
    r.RefCount = 0;
    r.RefPointer = 0;
    const auto BitMask = static_cast<std::uint8_t>(colours - 1);
    // pixel values lie below both the colour count and the clear code
    const std::uint16_t PixelMax = BitMask < ClearCode ? BitMask : static_cast<std::uint16_t>(ClearCode - 1);
    std::int16_t OldCode = 0;
    std::uint8_t FinChar = 0;
    // the stack holds every pixel of a string but its first
    const int longest = d.quirks.longestString == 0 || d.quirks.longestString > 4096 ? 4096 : d.quirks.longestString;

    // The data starts as if a clear code had just been read; but a first read that fails ends
    // it at once, as an end code there does.
    std::int16_t Code = r.RefReadCode(fh);
    bool AfterClear = Code != EOFCode;
    for (;;) {
        if (AfterClear) {
            if (Code == ClearCode) {  // a clear code after a clear clears again
                CodeSize = InitCodeSize;
                MaxCode = static_cast<std::int16_t>(1 << CodeSize);
                FreeCode = FirstFree;
                Code = r.RefReadCode(fh);
                continue;
            }
            // an end code after a clear ends the data; a failed read's end code is placed
            if (Code == EOFCode && r.RefError == 0) break;
            // The first code after a clear is placed as a single pixel and adds no table entry,
            // since there is no earlier string to extend.
            OldCode = Code;
            FinChar = static_cast<std::uint8_t>(Code);
            r.RefAddPixel(FinChar);
            AfterClear = false;
            Code = r.RefReadCode(fh);
            continue;
        }
        if (Code == EOFCode) break;
        if (r.RefError != 0) return 1;
        if (Code == ClearCode) {
            CodeSize = InitCodeSize;
            MaxCode = static_cast<std::int16_t>(1 << CodeSize);
            FreeCode = FirstFree;
            AfterClear = true;
        } else {
            const std::int16_t InCode = Code;
            std::int16_t CurCode = Code;
            // A code not yet in the table stands for the previous string followed by its own first
            // pixel. With minimum code size 2 and at least four colours, codes 1 and then 6, the
            // first free code, place 1 and then 1, 1.
            if (CurCode >= FreeCode) {
                CurCode = OldCode;
                RefStack[OutCount++] = FinChar;
            }
            while (as_unsigned16(CurCode) > PixelMax) {
                // Corrupt data can make the prefixes form a loop, and this limit ends the walk. At
                // 4096, at most 4095 pixels are stacked, the string's first pixel being placed
                // directly.
                if (OutCount > longest - 2) {
                    std::printf("\nCorrupt GIF file (OutCount)\n");
                    return 1;
                }
                RefStack[OutCount++] = Suffix[CurCode];
                CurCode = static_cast<std::int16_t>(Prefix[CurCode]);
            }
            FinChar = static_cast<std::uint8_t>(CurCode);
            r.RefAddPixel(FinChar);
            // The walk runs from the last pixel to the first, so the stack is emptied backwards to
            // restore their order.
            for (std::int16_t index = static_cast<std::int16_t>(OutCount - 1); index >= 0; --index) {
                r.RefAddPixel(RefStack[index]);
            }
            OutCount = 0;
            // The new entry is the previous string plus the first pixel of this one. Once 4096
            // entries exist, the table and the 12-bit width stay as they are until a clear.
            if (FreeCode < 4096) {
                Prefix[FreeCode] = static_cast<std::uint16_t>(OldCode);
                Suffix[FreeCode] = FinChar;
                ++FreeCode;
                // With minimum code size 2, entries start at 6; after entry 7, FreeCode reaches 8
                // and codes widen from 3 to 4 bits.
                if (FreeCode >= MaxCode && CodeSize < 12) {
                    CodeSize = static_cast<std::uint8_t>(CodeSize + 1);
                    MaxCode = static_cast<std::int16_t>(MaxCode << 1);
                }
            }
            // InCode is kept because CurCode was changed by the walk.
            OldCode = InCode;
        }
        Code = r.RefReadCode(fh);
    }
    // RefEnded means the closing empty sub-block is already consumed. Otherwise an end code
    // stopped the loop inside a sub-block that was read whole, so the next byte should be that
    // closing zero.
    if (r.RefEnded != 0) return 0;
    const int after = fh->Byte();
    if (after == EOF) return 1;
    if (after != 0) std::printf("Warning:  Unaligned packet.\n");
    return 0;
}

}  // namespace

// The reading state is new for each image, while the string tables belong to the decoder and carry
// over from one image to the next.
std::uint16_t ReferenceDoImage(Harness& h, ByteStream* fh, RowSink*) {
    auto r = std::make_unique<Reference>();
    r->idesc = &h.decoder->idesc;
    r->canvas = h.canvas.get();
    return DoImage(*r, *h.decoder, fh, h.head.gdesc, h.head.GlobalColourTable);
}

// Only the image step is replaced; the rest of the stream goes through the same DecodeGifBytes as
// the fast decoder's.
int ReferenceDecodeGifBytes(Harness& h, const std::uint8_t* data, std::size_t size) {
    return DecodeGifBytes(h, data, size, nullptr, ReferenceDoImage);
}
