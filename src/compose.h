// The composed screen under --gif89a: each image in its own colours, transparency, disposal.
#pragma once

#include <cstdint>
#include <vector>

#include "gif/gif.h"

// What a Graphic Control Extension says of the image that follows it.
struct GraphicControl {
    std::uint8_t disposal = 0;  // 0 and 1 leave the image, 2 clears it to transparent, 3 restores
    bool transparent = false;   // pixels of transparentIndex leave what lies below
    std::uint8_t transparentIndex = 0;
};

// The control for the next image; the image takes it, and the one after starts without.
extern GraphicControl NextControl;

// Nothing composed and nothing pending, before a stream's first image.
void ResetComposing();

// Before an image is decoded: the previous image's disposal is carried out, and the image
// takes NextControl.
void BeforeImage();

// After an image is decoded: its disposal waits for the next image (the last disposal is
// never carried out, so the picture shown is the last image as drawn).
void AfterImage();

// The screen in one table. While every image so far is opaque, drawn in one colour table and
// left in place (disposal 0 or 1), and the drawn pixels of each screen row are one run, the
// screen is held as colour indices, a byte a pixel, and Screen is not written: a quarter of
// the bytes to write and to keep. The first image that breaks this turns it into colours on
// Screen once, and from then on the screen is composed in colours.
struct DrawnRun {
    std::uint32_t begin = 0;  // the drawn columns of a row, [begin, end); none when equal
    std::uint32_t end = 0;
};
struct OneTableScreen {
    bool on = false;
    std::uint8_t* indices = nullptr;  // gd_Width by gd_Height, committed only as written
    std::uint64_t blockPixels = 0;    // the block's size, in screen pixels
    RGB table[MaxColours]{};          // the one table
    std::vector<DrawnRun> runs;       // a run for each screen row
};
extern OneTableScreen OneTable;

// Turns the screen in one table into colours on Screen; nothing when it is in colours already.
void ScreenToColours();

// Receives each decoded row of the current image: the pixels land on Screen in the colours
// of LocalColourTable, except transparent ones; what lies off the screen is clipped.
void ComposeRow(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count);
