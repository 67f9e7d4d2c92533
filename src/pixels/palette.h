// A view's pixels as indices into a palette: its own colours, or a palette made for it.
#pragma once

#include "pixels.h"

#include <cstdint>
#include <vector>

struct PaletteColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The index of a transparent pixel.
constexpr std::uint16_t kTransparentIndex = 0xFFFF;
// The most colours a palette holds, whatever more the terminal offers (register cap).
constexpr std::int32_t kMostPaletteColours = 1024;

// width x height indices, row after row, into palette (or kTransparentIndex).
struct IndexedView {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint16_t> index;
    std::vector<PaletteColour> palette;
};

enum class PaletteMethod { MedianCut, MedianCutRefined };

// Indexes view with its own colours when it has at most colours of them (transparent pixels aside)
// and answers true; answers false, with out's contents unspecified, when it has more.
bool IndexOwnColours(const PixelView& view, std::int32_t colours, IndexedView& out);

// A palette of at most colours entries for view's opaque pixels (empty when none is opaque).
std::vector<PaletteColour> MakePalette(const PixelView& view, std::int32_t colours, PaletteMethod method);

// Maps each opaque pixel of view to an entry of palette (nearest, or with Floyd-Steinberg error
// diffusion); out.palette becomes palette.
void MapToPalette(const PixelView& view, const std::vector<PaletteColour>& palette, bool diffuse, IndexedView& out);
