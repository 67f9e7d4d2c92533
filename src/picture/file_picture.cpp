// A picture file's picture: the decoded block read in place as a picture of colours.
#include "file_picture.h"

#include <cstddef>

// The block serves as it is only while a FormatPixel is a ScreenPixel byte for byte, opaque
// being 1 as drawn is (the render pass counts drawn pixels by adding that byte).
static_assert(sizeof(FormatPixel) == sizeof(ScreenPixel));
static_assert(offsetof(FormatPixel, red) == offsetof(ScreenPixel, red));
static_assert(offsetof(FormatPixel, green) == offsetof(ScreenPixel, green));
static_assert(offsetof(FormatPixel, blue) == offsetof(ScreenPixel, blue));
static_assert(offsetof(FormatPixel, opaque) == offsetof(ScreenPixel, drawn));

PictureStore FilePicture::Store() const {
    PictureStore s;
    s.layout = Layout::Colours;
    s.width = pixels_.width();
    s.height = pixels_.height();
    s.pixels = reinterpret_cast<const std::uint8_t*>(pixels_.pixels());
    s.generation = generation_;
    s.reduction = reduction_;
    s.ownWidth = reduction_ > 1 ? ownWidth_ : s.width;
    s.ownHeight = reduction_ > 1 ? ownHeight_ : s.height;
    return s;
}
