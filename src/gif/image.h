// The image block decoder's entry point, and how it places the images it decodes.
#pragma once

#include <cstdint>
#include <cstdio>

// How the decoder places an image; the default is the classic program's.
struct DecoderSetup {
    // A string longer than this ends the image as "Corrupt GIF file (OutCount)" (LongestString,
    // 1026 pixels, in the classic program); 0: any string the table can hold is placed.
    std::uint16_t longestString = 1026;
    // Null: each pixel lands on BitPlane as the classic program places it. Otherwise the canvas
    // is not used at all (BitPlane may be null): the pixels of each image row are gathered in a
    // row of the decoder's own, and handed here in the order the rows are decoded, once the row
    // is complete, or, where the image's data stops inside a row, as far as it came: `count`
    // pixels from image column 0 of image row `row` (0 .. id_Height-1; the interlace order
    // decides which row comes when). The canvas guards of the classic placement do not apply;
    // the receiver clips to its own screen.
    void (*rowDone)(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) = nullptr;
};
extern DecoderSetup Setup;

// Decodes one image block onto the canvas (or hands its rows to Setup.rowDone): 0 reads on,
// 1 stops the block loop.
std::uint16_t DoImage(std::FILE* fh);
