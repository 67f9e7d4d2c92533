// Four-byte pixels decoded as RGBA turned into the picture's pixels: transparent or opaque.
#pragma once

#include <cstdint>

#include "formats.h"

// Alpha below 128 is transparent, and a transparent pixel has no colour; otherwise the colour
// stays as decoded and the pixel is opaque.
void MarkOpacity(FormatPixel* pixel, std::uint64_t count);
