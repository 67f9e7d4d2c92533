// Animated GIF streams made in memory, by an LZW encoder of our own: the long animations that the
// tests and benchmarks of the frames play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace made {

using Bytes = std::vector<std::uint8_t>;

// One frame: its rectangle, graphic control and pixels (indices of the 256-colour global table,
// row after row).
struct Frame {
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    std::uint8_t disposal = 0;
    int transparent = -1;  // the transparent index, or -1 for none
    std::uint16_t delay = 0;
    std::vector<std::uint8_t> pixels;
};

// The image data of count pixels: minimum code size 8, LZW codes packed into sub-blocks, then
// the terminator (a clear code wherever the table fills).
Bytes ImageData(const std::uint8_t* pixels, std::size_t count);

// The head of a GIF89a stream: a width x height screen with a global table of 256 colours (index
// i is red i, green 255 - i, blue 7i), and a loop extension of the given count (-1: none).
Bytes Head(std::uint16_t width, std::uint16_t height, int loop);
// A frame's graphic control and image block.
Bytes FrameBlock(const Frame& f);

// A GIF89a stream: a width x height screen with a global table of 256 colours, a loop extension
// of the given count (-1: none), and the frames frame(0) to frame(frames - 1), made one by one.
Bytes Animated(std::uint16_t width, std::uint16_t height, int loop, std::size_t frames,
               const std::function<Frame(std::size_t)>& frame);

// Frame k of rectangles of box x box pixels in flat colours at places all over the screen:
// every other one with a transparent band across it, disposals 0 to 3 in turn, 4 hundredths
// each.
Frame Box(std::uint16_t width, std::uint16_t height, std::uint16_t box, std::size_t k);
// Frame k of whole frames of a picture whose pixels differ from their neighbours nearly
// everywhere (a gradient that moves from frame to frame, under noise): the most work for the
// decoder and the composer a pixel, and a screen that runs of pixels do not make smaller.
Frame Texture(std::uint16_t width, std::uint16_t height, std::size_t k);

// Animations of those frames, looping for ever.
Bytes Boxes(std::uint16_t width, std::uint16_t height, std::size_t frames, std::uint16_t box);
Bytes Textured(std::uint16_t width, std::uint16_t height, std::size_t frames);

}  // namespace made
