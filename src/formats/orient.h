// Where the pixels of a stored picture's rows go in the picture as it is shown, under an
// Exif orientation.
#pragma once

#include <cstddef>
#include <cstdint>

// Pixel x of stored row y goes to start + x * columnStep + y * rowStep, counted in pixels
// from the picture's first; the shown picture is width x height.
struct Placement {
    std::uint32_t width;
    std::uint32_t height;
    std::ptrdiff_t start;
    std::ptrdiff_t columnStep;
    std::ptrdiff_t rowStep;
};

// The placement for a stored picture of storedWidth x storedHeight under orientation 1 to 8
// (anything else is taken as 1).
Placement PlacementFor(int orientation, std::uint32_t storedWidth, std::uint32_t storedHeight);
