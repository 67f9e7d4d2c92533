// The start of a GIF stream: the signature, the logical screen descriptor, the global colour table.
#include "header.h"

#include <cstring>

bool ReadSignature(std::FILE* fh, char sig[7]) {
    sig[6] = '\0';
    return std::fread(sig, 1, 6, fh) == 6;
}

bool ReadScreenDescriptor(std::FILE* fh, GIFdescriptor& gdesc) {
    std::uint8_t raw[ScreenDescriptorBytes];
    if (std::fread(raw, 1, ScreenDescriptorBytes, fh) < ScreenDescriptorBytes) return false;
    std::memcpy(&gdesc.gd_Width, raw + 0, 2);
    std::memcpy(&gdesc.gd_Height, raw + 2, 2);
    gdesc.gd_ColInfo = raw[4];
    gdesc.gd_BackGround = raw[5];
    gdesc.gd_PixelAspect = raw[6];
    FlipWord(&gdesc.gd_Width);
    FlipWord(&gdesc.gd_Height);
    return true;
}

bool ReadGlobalColours(std::FILE* fh, const GIFdescriptor& gdesc, RGB* GlobalColourTable) {
    const std::int16_t colours = ColourCount(gdesc.gd_ColInfo);
    if (!HasGlobalColours(gdesc)) {
        // the count that the size bits give is still the count of the internal table
        for (std::int16_t i = 0; i < colours; ++i) {
            const auto grey = static_cast<std::uint8_t>(i);
            GlobalColourTable[i] = RGB{grey, grey, grey};
        }
        return true;
    }
    for (std::int16_t i = 0; i < colours; ++i) {
        if (std::fread(&GlobalColourTable[i], 1, 3, fh) < 3) return false;
    }
    return true;
}
