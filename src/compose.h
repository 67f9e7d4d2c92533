// The composed screen under --gif89a: each image in its own colours, transparency, disposal.
#pragma once

#include <cstdint>

// What a Graphic Control Extension says of the image that follows it.
struct GraphicControl {
    std::uint8_t disposal = 0;  // 0 and 1 leave the image, 2 clears it to background, 3 restores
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

// Receives each decoded row of the current image: the pixels land on Screen in the colours
// of LocalColourTable, except transparent ones; what lies off the screen is clipped.
void ComposeRow(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count);
