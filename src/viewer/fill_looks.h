// The characters of a view under --fill, kept for the passes that follow over the same view.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "look.h"

// One character as the area means make it.
struct FillChar {
    float z;       // brightness over its whole area, transparency (and the area past the picture) black
    Colour all;    // its mean colour, likewise
    Shade colour;  // the mean colour of its opaque part, transparent where more than half of it is;
                   // over a known background, the mean of its area with the background under its
                   // transparent part, transparent only where all of it is
    Look look;     // with a set of shapes: its shape and two colours
};

// Which view a pass measured: a pass over the same view reuses its characters.
struct FillKey {
    const void* pixels = nullptr;  // the picture, by where its pixels are, and their generation
    std::uint64_t generation = 0;
    std::uint32_t width = 0, height = 0;
    double x0 = 0, y0 = 0, scale = 0;
    std::int16_t gx = 0, gy = 0;
    int grid = 0;  // the set of shapes
    std::optional<Colour> background;  // what the transparent part is blended over, if anything
    bool operator==(const FillKey&) const = default;
};

struct FillLooks {
    FillKey key;
    bool valid = false;
    std::int32_t columns = 0;
    std::int32_t lines = 0;
    std::vector<FillChar> chars;  // lines of columns
};
