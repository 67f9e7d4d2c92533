// What a formats harness checks of every answer: a picture within the limits whose pixels are
// opaque or transparent without colour, or a refusal of one line; anything else aborts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/formats.h"

// The limits every formats harness decodes under: a GIF screen's sides, 64 MiB of pixels.
constexpr FormatLimits FuzzLimits{65535, 64u << 20};

inline void CheckAnswer(const FormatResult& result) {
    if (!result.ok()) {
        if (result.reason.empty() || result.reason.find('\n') != std::string::npos || !result.picture.empty()) std::abort();
        return;
    }
    const FormatPicture& picture = result.picture;
    if (picture.width() == 0 || picture.height() == 0 || picture.width() > FuzzLimits.maxSide ||
        picture.height() > FuzzLimits.maxSide ||
        std::uint64_t{picture.width()} * picture.height() * 4 > FuzzLimits.maxBytes)
        std::abort();
    for (std::uint32_t y = 0; y < picture.height(); ++y) {
        const FormatPixel* row = picture.row(y);
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
            const FormatPixel p = row[x];
            if (p.opaque > 1 || (p.opaque == 0 && (p.red | p.green | p.blue) != 0)) std::abort();
        }
    }
}
