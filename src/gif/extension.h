// Extension blocks: read through, the Graphic Control Extension's fields kept.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int GraphicControlLabel = 0xF9;

// What a Graphic Control Extension says of the image that follows it.
struct GraphicControl {
    std::uint8_t disposal = 0;  // 0 and 1 leave the image, 2 clears it to transparent, 3 restores
    bool transparent = false;   // pixels of transparentIndex leave what lies below
    std::uint8_t transparentIndex = 0;
    std::uint16_t delay = 0;    // hundredths of a second to show the image for
};

// Reads an extension block after its introducer: the label, then sub-blocks up to a
// zero-length one. A Graphic Control Extension sets control. False when the stream ends inside
// the block.
bool SkipExtension(std::FILE* fh, GraphicControl& control);
