// The start of a GIF stream: the signature, the logical screen descriptor, the global colour table.
#include "header.h"

#include <cstring>

bool ReadSignature(ByteStream& bytes, char sig[7]) {
    sig[6] = '\0';
    return bytes.Read(sig, 6);
}

bool ReadScreenDescriptor(ByteStream& bytes, GIFdescriptor& gdesc) {
    std::uint8_t raw[ScreenDescriptorBytes];
    if (!bytes.Read(raw, ScreenDescriptorBytes)) return false;
    std::memcpy(&gdesc.gd_Width, raw + 0, 2);
    std::memcpy(&gdesc.gd_Height, raw + 2, 2);
    gdesc.gd_ColInfo = raw[4];
    gdesc.gd_BackGround = raw[5];
    gdesc.gd_PixelAspect = raw[6];
    FlipWord(&gdesc.gd_Width);
    FlipWord(&gdesc.gd_Height);
    return true;
}

bool ReadGlobalColours(ByteStream& bytes, const GIFdescriptor& gdesc, RGB* GlobalColourTable) {
    const std::int16_t colours = ColourCount(gdesc.gd_ColInfo);
    if (!HasGlobalColours(gdesc)) {
        // the count that the size bits give is still the count of the internal table
        for (std::int16_t i = 0; i < colours; ++i) {
            const auto grey = static_cast<std::uint8_t>(i);
            GlobalColourTable[i] = RGB{grey, grey, grey};
        }
        return true;
    }
    return bytes.Read(GlobalColourTable, static_cast<std::size_t>(colours) * sizeof(RGB));
}
