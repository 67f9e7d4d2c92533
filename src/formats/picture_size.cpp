// The size checks that every decoder makes before it decodes a pixel.
#include "picture_size.h"

#include <unistd.h>

#include <algorithm>

// Settles whether a picture may be decoded before memory is taken for its pixels. The size check
// tests for no pixels, then the sides, then the bytes, and the first test that fails gives the
// reason, which Refusal wraps in a result without a picture. The byte limit is worked out anew at
// each call.
std::uint64_t PictureByteLimit(const FormatLimits& limits) {
    if (limits.maxBytes != 0) return limits.maxBytes;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell; cast unchecked, that would make a meaningless
    // product.
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::string PictureSideRefusal(const char* format, std::uint64_t width, std::uint64_t height,
                               const FormatLimits& limits) {
    const std::string picture = std::string(format) + " picture of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return picture + " has no pixels";
    // No file holds a side of 2^31 or more (PNG's own bound), which also keeps the byte
    // count below from overflowing.
    const std::uint64_t maxSide = std::min<std::uint64_t>(limits.maxSide, 0x7fffffff);
    if (width > maxSide || height > maxSide) {
        const std::string side = std::to_string(maxSide);
        return picture + " is larger than " + side + " x " + side;
    }
    return {};
}

std::string PictureSizeRefusal(const char* format, std::uint64_t width, std::uint64_t height,
                               const FormatLimits& limits) {
    std::string side = PictureSideRefusal(format, width, height, limits);
    if (!side.empty()) return side;
    const std::string picture = std::string(format) + " picture of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels";
    const std::uint64_t bytes = width * height * sizeof(FormatPixel);
    const std::uint64_t allowed = PictureByteLimit(limits);
    if (bytes > allowed) {
        const std::string needs = picture + " needs " + std::to_string(bytes) + " bytes, more than ";
        if (limits.maxBytes == 0) return needs + "the machine's memory of " + std::to_string(allowed) + " bytes";
        return needs + "the " + std::to_string(allowed) + " bytes allowed";
    }
    return {};
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

FormatResult Refusal(std::string reason) {
    FormatResult result;
    result.reason = std::move(reason);
    return result;
}

FormatResult AllocatePicture(const char* format, std::uint32_t width, std::uint32_t height) {
    FormatResult result;
    result.picture = FormatPicture::Allocate(width, height);
    if (result.picture.empty()) {
        result.reason = std::string(format) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: not enough memory";
    }
    return result;
}

std::uint32_t ViewReduction(std::uint32_t width, std::uint32_t height, const FormatLimits::View& view,
                            std::uint32_t most) {
    if (view.across == 0 || view.down == 0 || view.wide == 0 || view.tall == 0 || width == 0 || height == 0) return 1;
    // The picture fits the box at s samples across a pixel, the smaller of across / width and
    // down tall / (height wide), and a sample down is tall / wide of one across; so r fits when
    // r s <= 1 and r s wide / tall <= 1, each a minimum below a bound: one of its two terms is.
    const std::uint64_t w = width, h = height, a = view.across, d = view.down, wide = view.wide, tall = view.tall;
    std::uint32_t r = 1;
    for (std::uint64_t next = 2; next <= most; next *= 2) {
        const bool across = next * a <= w || next * d * tall <= h * wide;
        const bool down = next * a * wide <= w * tall || next * d <= h;
        if (!across || !down) break;
        r = static_cast<std::uint32_t>(next);
    }
    return r;
}
