// Four-byte pixels decoded as RGBA turned into the picture's pixels: transparent or opaque.
#include "opacity.h"

#include <bit>
#include <cstring>

// Where the machine keeps the last byte of a word as its top byte, a pixel is taken as one word,
// which the compiler then handles many pixels a step: the byte loop costs a 4096 x 4096 picture
// some 50 ms.
void MarkOpacity(FormatPixel* pixel, std::uint64_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t x = 0; x < count; ++x) {
            std::uint32_t word;
            std::memcpy(&word, &pixel[x], sizeof word);
            const std::uint32_t opaque = word >> 31;  // alpha's top bit
            word = (word & (0x00ffffffu * opaque)) | opaque << 24;
            std::memcpy(&pixel[x], &word, sizeof word);
        }
        return;
    }
    for (std::uint64_t x = 0; x < count; ++x) {
        const std::uint8_t opaque = pixel[x].opaque >> 7;
        const auto keep = static_cast<std::uint8_t>(0 - opaque);
        pixel[x].red &= keep;
        pixel[x].green &= keep;
        pixel[x].blue &= keep;
        pixel[x].opaque = opaque;
    }
}
