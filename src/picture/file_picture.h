// A picture file's picture (PNG, JPEG): its decoded block of four-byte pixels, shown as it is.
#pragma once

#include <utility>

#include "../formats/formats.h"
#include "picture.h"

// The pixels of a decoded picture file, in the layout of colours: red, green, blue, and 0
// where the pixel is transparent (alpha below 128), a FormatPixel's bytes as they lie. The
// block is the picture's one large allocation; it goes with the picture.
class FilePicture : public Picture {
public:
    explicit FilePicture(FormatPicture pixels) : pixels_(std::move(pixels)) {}
    PictureStore Store() const override;

private:
    FormatPicture pixels_;
};
