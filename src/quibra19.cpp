// quibra: shows a GIF87a picture as text. Entry point, stream driver, ERROR and FlipWord.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "canvas.h"
#include "driver.h"
#include "gif/decoder.h"
#include "viewer/viewer.h"

std::FILE* GIFfh;
std::int16_t gx = 79;
std::int16_t gy = 24;
std::uint32_t ImageNumber;

#ifdef QUIBRA_EXIT_HOOK
// A fuzzing build names a routine of its own that takes the place of the process exit.
[[noreturn]] void QUIBRA_EXIT_HOOK(int status);
#endif

void ERROR(const char* str) {
    std::printf("%s", str);
#ifdef QUIBRA_EXIT_HOOK
    QUIBRA_EXIT_HOOK(1);
#else
    std::exit(1);  // writes out buffered output and closes open streams
#endif
}

void FlipWord(std::uint16_t* word) {
    if constexpr (std::endian::native == std::endian::big) {
        *word = static_cast<std::uint16_t>((*word >> 8) | (*word << 8));
    }
}

std::int16_t SizeValue(const char* word) {
    // Only blanks and tabs may stand before the sign; atoi would skip line ends too.
    while (*word == ' ' || *word == '\t') ++word;
    bool negative = false;
    if (*word == '+' || *word == '-') negative = (*word++ == '-');
    std::int32_t value = 0;
    for (; *word >= '0' && *word <= '9'; ++word) {
        value = value * 10 + (*word - '0');
        if (value > 32768) value = 32768;  // saturate rather than wrap
    }
    if (negative) value = -value;
    if (value > INT16_MAX) value = INT16_MAX;
    return static_cast<std::int16_t>(value);
}

namespace {

void ReadHeader() {
    char sig[7];
    sig[6] = '\0';
    if (std::fread(sig, 1, 6, GIFfh) < 6 || std::strcmp(sig, "GIF87a") != 0) {
        ERROR("Not an 87a GIF file...\n");
    }

    std::uint8_t raw[ScreenDescriptorBytes];
    if (std::fread(raw, 1, ScreenDescriptorBytes, GIFfh) < ScreenDescriptorBytes) {
        ERROR("Error reading screen descriptor\n");
    }
    std::memcpy(&gdesc.gd_Width, raw + 0, 2);
    std::memcpy(&gdesc.gd_Height, raw + 2, 2);
    gdesc.gd_ColInfo = raw[4];
    gdesc.gd_BackGround = raw[5];
    gdesc.gd_PixelAspect = raw[6];
    FlipWord(&gdesc.gd_Width);
    FlipWord(&gdesc.gd_Height);

    std::printf("Quibra Ver 1.9\n");
    std::printf("Signature = \"%s\", Width = %u, Height = %u\n", sig, unsigned{gdesc.gd_Width},
                unsigned{gdesc.gd_Height});
}

void ReadGlobalColours() {
    const std::int16_t colours = ColourCount(gdesc.gd_ColInfo);
    if ((gdesc.gd_ColInfo & ColourTableFlag) == 0) {
        std::printf("No global colour map supplied, using internal.\n");
        for (std::int16_t i = 0; i < colours; ++i) {
            const auto grey = static_cast<std::uint8_t>(i);
            GlobalColourTable[i] = RGB{grey, grey, grey};
        }
        return;
    }
    std::printf("Global colour map contains %d entries.\n", int{colours});
    for (std::int16_t i = 0; i < colours; ++i) {
        if (std::fread(&GlobalColourTable[i], 1, 3, GIFfh) < 3) ERROR("Error reading global colour\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) ERROR("quibra(1.9) use: quibra name.gif <output width> <output height>\n");

    GIFfh = std::fopen(argv[1], "rb");
    if (GIFfh == nullptr) ERROR("Open error\n");

    if (argc > 2) {
        gx = SizeValue(argv[2]);
        if (gx == 0) ERROR("3rd parameter not numeric, (width)\n");
        gy = argc > 3 ? SizeValue(argv[3]) : std::int16_t{0};
        if (gy == 0) ERROR("4th parameter not numeric, (height)\n");
    } else {
        gx = 79;
        gy = 24;
    }

    ReadHeader();
    ReadGlobalColours();
    AllocateCanvas();
    ImageNumber = 1;

    std::uint16_t error = 0;
    while (error == 0) {
        const int introducer = std::fgetc(GIFfh);
        if (introducer == EOF) break;  // a read error counts as the end of the file
        if (introducer == ',') {
            error = DoImage(GIFfh);
        } else if (introducer == '!') {
            error = 1;  // extensions are not read
        } else if (introducer == ';') {
            show(argv[1]);
            break;  // nothing after the trailer is read
        } else {
            std::printf("Unknown directive encountered.\n");
            error = 1;
        }
    }

    std::printf("End of GIF session\n");
    return 0;
}
