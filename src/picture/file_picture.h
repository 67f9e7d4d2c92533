// A picture file's picture (PNG, JPEG): its decoded block of four-byte pixels, shown as it is.
#pragma once

#include <cstdint>
#include <utility>

#include "../formats/formats.h"
#include "picture.h"

// The pixels of a decoded picture file, in the layout of colours: red, green, blue, and 0
// where the pixel is transparent (alpha below 128), a FormatPixel's bytes as they lie. The
// block is the picture's one large allocation; it goes with the picture.
// A picture decoded reduced knows the size it stands for, and may be given finer pixels later.
class FilePicture : public Picture {
public:
    explicit FilePicture(FormatPicture pixels) : pixels_(std::move(pixels)) {}
    // pixels that stand for a picture of ownWidth x ownHeight reduced by reduction
    FilePicture(FormatPicture pixels, std::uint32_t reduction, std::uint32_t ownWidth, std::uint32_t ownHeight)
        : pixels_(std::move(pixels)), reduction_(reduction), ownWidth_(ownWidth), ownHeight_(ownHeight) {}
    PictureStore Store() const override;

    std::uint32_t Reduction() const { return reduction_; }
    const FormatPicture& Pixels() const { return pixels_; }
    // The same picture decoded at another reduction: the old pixels go, and the generation moves.
    void Replace(FormatPicture pixels, std::uint32_t reduction) {
        pixels_ = std::move(pixels);
        reduction_ = reduction;
        ++generation_;
    }

private:
    FormatPicture pixels_;
    std::uint32_t reduction_ = 1;
    std::uint32_t ownWidth_ = 0;
    std::uint32_t ownHeight_ = 0;
    std::uint64_t generation_ = 0;
};
