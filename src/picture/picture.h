// The picture the viewer reads: its size, and where its pixels are, in one of a few layouts.
#pragma once

#include <cstdint>

// A colour: red, green and blue.
struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Colour&) const = default;
};

// A pixel of a composed picture, four bytes: its colour, and drawn 0 where it is transparent
// (where no image drew, or a disposal cleared it; the pixel is then all zero).
struct ScreenPixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t drawn;
};
static_assert(sizeof(ScreenPixel) == 4, "four bytes a pixel");

// The columns of a row that are drawn, [begin, end); none when they are equal.
struct DrawnRun {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// How a picture keeps its pixels.
enum class Layout : std::uint8_t {
    // The classic canvas: rows of colour indices of canvasWidth + 1 cells, canvasHeight of them;
    // the picture is the last image's rectangle on it (from column left, row top, both 16-bit),
    // read through table. A position off the canvas counts as index 0.
    Canvas,
    // Colour indices of one table, width a row; each row is drawn in one run, transparent
    // outside it.
    OneTable,
    // Four bytes a pixel, width a row: red, green, blue, and 0 where the pixel is transparent
    // (a ScreenPixel's bytes, or a picture file's).
    Colours,
};

// Where a picture's pixels are: the fields of its layout.
struct PictureStore {
    Layout layout = Layout::Colours;
    std::uint32_t width = 0;   // the picture the view covers
    std::uint32_t height = 0;
    std::uint64_t generation = 0;  // changes whenever the pixels do (an animation's next frame)
    const Colour* table = nullptr;  // Canvas and OneTable: 256 entries
    // Canvas
    const std::uint8_t* const* rows = nullptr;
    std::uint16_t canvasWidth = 0;
    std::uint16_t canvasHeight = 0;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    // OneTable
    const std::uint8_t* indices = nullptr;
    const DrawnRun* runs = nullptr;  // one a row
    // Colours
    const std::uint8_t* pixels = nullptr;
    // OneTable and Colours: rows outside [drawnTop, drawnEnd), and columns outside
    // [drawnLeft, drawnRight), are wholly transparent
    std::uint32_t drawnTop = 0;
    std::uint32_t drawnEnd = UINT32_MAX;
    std::uint32_t drawnLeft = 0;
    std::uint32_t drawnRight = UINT32_MAX;
    // Where the pixels stand for a picture reduced (a picture file decoded at less than its own
    // size), each side of the picture's own divided by reduction and rounded up; the picture's own
    // size is then ownWidth x ownHeight.
    std::uint32_t reduction = 1;
    std::uint32_t ownWidth = 0;
    std::uint32_t ownHeight = 0;
};

// A picture: the classic canvas, the composed screen, a picture file's pixels.
class Picture {
public:
    virtual ~Picture() = default;
    // Where its pixels are now.
    virtual PictureStore Store() const = 0;
};
