// The size checks that every decoder makes before it decodes a pixel.
#pragma once

#include <cstdint>
#include <string>

#include "formats.h"

// Why a picture of width x height pixels is not decoded under the limits, or an empty string
// when it fits. format names the file's kind in the reason ("PNG", "JPEG").
std::string PictureSizeRefusal(const char* format, std::uint64_t width, std::uint64_t height,
                               const FormatLimits& limits);

// The most bytes a picture's pixels may take: limits.maxBytes, or the machine's physical
// memory when that is 0.
std::uint64_t PictureByteLimit(const FormatLimits& limits);

// A library's message as one line of a refusal: control characters (its newlines among them)
// as spaces, and no space at either end.
std::string OneLine(std::string text);

// A result with no picture and the reason.
FormatResult Refusal(std::string reason);

// A zero-filled picture of width x height for a decoder to fill, or the refusal that names the
// size when the memory cannot be had ("WebP picture of 300 x 200 pixels: not enough memory").
FormatResult AllocatePicture(const char* format, std::uint32_t width, std::uint32_t height);
