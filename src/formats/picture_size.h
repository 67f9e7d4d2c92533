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
// Why a picture of width x height pixels has no pixels or is past the largest side, or an
// empty string: PictureSizeRefusal without the count of bytes.
std::string PictureSideRefusal(const char* format, std::uint64_t width, std::uint64_t height,
                               const FormatLimits& limits);

// A side of a picture divided by factor, rounded up.
inline std::uint32_t ReducedSide(std::uint32_t side, std::uint32_t factor) {
    return static_cast<std::uint32_t>((std::uint64_t{side} + factor - 1) / factor);
}

// How a picture within its sides is to be decoded under the budget: reduced by factor (1 for
// the whole picture), or refused (factor 0, and the reason).
struct Reduction {
    std::uint32_t factor = 1;
    std::uint64_t fullBytes = 0;  // need(1)
    std::string refusal;
};

// The smallest power of two from the least reduction up to most under which need(factor), the
// bytes the picture and its decoding take, fits in the budget (and within the picture byte
// limit). Without a budget or a least reduction the picture is whole, and PictureSizeRefusal
// decides as before (picture past the budget).
template <class Need>
Reduction ChooseReduction(const char* format, std::uint32_t width, std::uint32_t height, const FormatLimits& limits,
                          std::uint32_t most, Need need) {
    Reduction r;
    r.fullBytes = need(1);
    if (limits.budget == 0 && limits.leastReduction <= 1) {
        r.refusal = PictureSizeRefusal(format, width, height, limits);
        if (!r.refusal.empty()) r.factor = 0;
        return r;
    }
    const std::uint64_t limit = PictureByteLimit(limits);
    const std::uint64_t allowed = limits.budget != 0 && limits.budget < limit ? limits.budget : limit;
    for (std::uint32_t factor = limits.leastReduction > 1 ? limits.leastReduction : 1; factor <= most; factor *= 2) {
        if (need(factor) <= allowed) {
            r.factor = factor;
            return r;
        }
    }
    r.factor = 0;
    r.refusal = std::string(format) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels needs " + std::to_string(need(most)) + " bytes even at 1/" + std::to_string(most) +
                ", more than the " + std::to_string(allowed) + " bytes allowed";
    return r;
}

// A result with no picture and the reason.
FormatResult Refusal(std::string reason);

// A zero-filled picture of width x height for a decoder to fill, or the refusal that names the
// size when the memory cannot be had ("WebP picture of 300 x 200 pixels: not enough memory").
FormatResult AllocatePicture(const char* format, std::uint32_t width, std::uint32_t height);
