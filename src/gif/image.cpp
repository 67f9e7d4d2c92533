// Image block decoder: descriptor, colour table and the LZW data of one image.
#include "image.h"

#include <cstring>

#include "decode.h"

namespace {

bool ReadDescriptor(ByteStream& bytes, ImageDesc& idesc) {
    std::uint8_t raw[ImageDescriptorBytes];
    if (!bytes.Read(raw, ImageDescriptorBytes)) return false;
    std::memcpy(&idesc.id_Left, raw + 0, 2);
    std::memcpy(&idesc.id_Top, raw + 2, 2);
    std::memcpy(&idesc.id_Width, raw + 4, 2);
    std::memcpy(&idesc.id_Height, raw + 6, 2);
    idesc.id_Info = raw[8];
    FlipWord(&idesc.id_Left);
    FlipWord(&idesc.id_Top);
    FlipWord(&idesc.id_Width);
    FlipWord(&idesc.id_Height);
    return true;
}

// The codes of an image whose minimum code size is minimum (0 to 11) and whose colour
// table has the given number of entries.
ImageCodes CodesOf(int minimum, std::int16_t colours, std::uint16_t longestString) {
    const std::uint32_t ClearCode = 1U << minimum;
    const auto BitMask = static_cast<std::uint8_t>(colours - 1);
    // Pixel values: codes up to BitMask, but never a code from the clear code up. An encoder
    // may choose a minimum code size below the colour table's size, and then the codes after
    // the end code are table codes although the table has that many colours.
    const std::size_t PixelMax = BitMask < ClearCode ? BitMask : ClearCode - 1;
    // Strings longer than the table holds can only come from a loop in the tables.
    const std::size_t longest = longestString != 0 && longestString < TableSize ? longestString : std::size_t{TableSize};
    return ImageCodes{ClearCode, ClearCode + 1, ClearCode + 2, static_cast<unsigned>(minimum + 1), PixelMax, longest};
}

// The byte after the data, where the data ended at the end code (or a failed read).
GifEnd ReadTheByteAfter(GifEnd end, ByteStream& bytes) {
    if (end != GifEnd::EndCode && end != GifEnd::ReadFailure) return end;
    const int after = bytes.Byte();
    if (after < 0) return end == GifEnd::EndCode ? GifEnd::StreamEndsAfterData : GifEnd::ReadFailure;
    if (after != 0) return GifEnd::UnalignedPacket;
    return GifEnd::EndCode;
}

}  // namespace

GifEnd Decoder::DoImage(ByteStream& bytes, const GIFdescriptor& gdesc, const RGB* GlobalColourTable, RowSink& rows,
                          Report& report) {
    report.ImageStarts(ImageNumber);
    ++ImageNumber;
    if (!ReadDescriptor(bytes, idesc)) return GifEnd::DescriptorShort;
    report.ImagePlace(idesc);

    // The colour table in force: the image's own, or the screen's count of global entries,
    // whether or not the screen had a table; the entries above keep what they held.
    std::int16_t colours = ColourCount(gdesc.gd_ColInfo);
    if ((idesc.id_Info & ColourTableFlag) != 0) {
        colours = ColourCount(idesc.id_Info);
        report.LocalColours(colours);
        // (in one piece: the entries that came stay read when it is cut short)
        if (!bytes.Read(LocalColourTable, static_cast<std::size_t>(colours) * sizeof(RGB))) {
            return GifEnd::LocalColoursShort;
        }
    } else {
        std::memcpy(LocalColourTable, GlobalColourTable, static_cast<std::size_t>(colours) * sizeof(RGB));
    }
    rows.Image(idesc, LocalColourTable);

    DecoderState state;  // (not zeroed: what it holds is set up before it is read)
    raster.Start(state.rows, idesc, (idesc.id_Info & InterlaceFlag) != 0 ? 1 : 0, rows);

    const int minimum = bytes.Byte();
    if (minimum < 0) return GifEnd::CodeSizeMissing;
    if (minimum > MaxMinCodeSize) return GifEnd::CodeSizeTooLarge;  // code size too large: nothing read

    const ImageCodes codes = CodesOf(minimum, colours, quirks.longestString);
    if (!quirks.staleTables) tables = Tables{};
    reader.CodeSize = static_cast<std::uint8_t>(codes.firstWidth);
    reader.EOFCode = static_cast<std::int16_t>(codes.endCode);
    reader.report = &report;
    reader.sink = &rows;
    reader.Reset();
    ImageWork work{reader, tables, raster, state};
    return ReadTheByteAfter(DecodeData(bytes, codes, work), bytes);
}
