// The canvas and the colour tables that the driver, the decoder and the viewer share.
#pragma once

#include <cstdint>

#include "gif/gif.h"

extern GIFdescriptor gdesc;
extern ImageDesc idesc;
extern RGB GlobalColourTable[MaxColours];
extern RGB LocalColourTable[MaxColours];

// gd_Height row pointers; each row holds gd_Width + 1 cells.
extern std::uint8_t** BitPlane;

// Under --gif89a the picture is composed here instead of on BitPlane: gd_Width by gd_Height
// pixels, row after row, each four bytes. drawn is 0 where no image has drawn (or a disposal
// cleared the pixel): there the screen is transparent, and the pixel is all zero. The block is
// zeroed and committed lazily, like BitPlane. Null in the classic program.
struct ScreenPixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t drawn;
};
static_assert(sizeof(ScreenPixel) == 4, "four bytes a pixel");
extern ScreenPixel* Screen;

// When not 0, the most bytes any one canvas (BitPlane's rows, or Screen with what composing
// it keeps beside it) may take; a larger one ends the program with "Not enough memory".
// Harnesses that must stay under a memory limit of their own set it.
extern std::uint64_t CanvasByteLimit;

// Allocates a zero-filled canvas for gd_Width by gd_Height, or ends with "Not enough memory".
void AllocateCanvas();

// Allocates Screen for gd_Width by gd_Height, all transparent, in place of BitPlane; ends
// with "Not enough memory" when it would not fit in the machine's physical memory.
void AllocateScreen();

// A zero-filled block of count screen pixels beside Screen, committed only as it is written,
// or null when it cannot be had (the limits above count it together with Screen).
ScreenPixel* AllocatePixels(std::uint64_t count);
void ReleasePixels(ScreenPixel* pixels, std::uint64_t count);

// An image is about to cover rows [top, top + rows) of a block of rows of rowBytes each,
// touched bytes of each: asks for huge pages under them where that pays (see canvas.cpp).
void AdviseRows(void* block, std::size_t rowBytes, std::uint64_t top, std::uint64_t rows, std::size_t touched);

// The same for the classic canvas, under the rectangle of the image about to be decoded (idesc).
void AdviseCanvasRows();

// Gives the canvas (and Screen) back. The program keeps it to the end; harnesses that run
// the program many times in one process call this between runs.
void ReleaseCanvas();
