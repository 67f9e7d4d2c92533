// The classic canvas: a colour index a pixel of the logical screen, which every image is placed on.
#pragma once

#include <cstdint>

#include "../gif/gif.h"
#include "../gif/sinks.h"
#include "memory.h"
#include "picture.h"

// gd_Height rows of gd_Width + 1 cells: columns 0 to gd_Width - 1 cover the logical screen, and
// one further cell closes each row. Every cell starts as colour index 0 (zeroed canvas).
class Canvas : public RowSink {
public:
    explicit Canvas(PixelMemory& memory) : memory_(memory) {}
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The rows of the logical screen; false when they cannot be had (no memory: the caller
    // says so).
    bool Allocate(const GIFdescriptor& gdesc);

    std::uint8_t** BitPlane = nullptr;  // gd_Height row pointers, into one zeroed block
    std::uint16_t width = 0;            // gd_Width
    std::uint16_t height = 0;           // gd_Height

    // Each image's pixels are stored on the rows directly (the guarded store).
    void Image(const ImageDesc& desc, const RGB* colours) override;
    CanvasRows Target() override { return CanvasRows{BitPlane, width, height}; }
    void Row(std::uint16_t, const std::uint8_t*, std::uint32_t) override {}

private:
    PixelMemory& memory_;
    std::uint8_t* cells_ = nullptr;  // the one block that every row points into
    std::uint64_t heldBytes_ = 0;    // what the memory counts for it
};

// The classic program's picture: the rectangle of the image decoded last on the canvas, in that
// image's colour table.
class ClassicPicture : public Picture {
public:
    ClassicPicture(const Canvas& canvas, const ImageDesc& idesc, const RGB* LocalColourTable);
    PictureStore Store() const override;

private:
    const Canvas& canvas_;
    ImageDesc idesc_;
    Colour table_[MaxColours];
};
