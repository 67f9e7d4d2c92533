// A view as a PNG file in memory, written with libpng.
#pragma once

#include "pixels.h"

#include <cstdint>
#include <vector>

// Appends view as a PNG (8-bit RGB when every pixel is opaque, else RGBA) to out; answers false,
// with out as it was, if libpng fails.
bool AppendPng(const PixelView& view, std::vector<std::uint8_t>& out);
