// Extension blocks: read through, the Graphic Control Extension's fields and the loop count kept.
#pragma once

#include <cstdint>

#include "bytes.h"

inline constexpr int GraphicControlLabel = 0xF9;
inline constexpr int ApplicationLabel = 0xFF;

// What a Graphic Control Extension says of the image that follows it.
struct GraphicControl {
    std::uint8_t disposal = 0;  // 0 and 1 leave the image, 2 clears it to transparent, 3 restores
    bool transparent = false;   // pixels of transparentIndex leave what lies below
    std::uint8_t transparentIndex = 0;
    std::uint16_t delay = 0;    // hundredths of a second to show the image for
};

// The loop count of an animation: the application extension "NETSCAPE2.0" (or "ANIMEXTS1.0")
// whose data sub-block 1 holds a 16-bit count, 0 for ever. The first such extension of the
// stream counts; without one, the animation plays once.
struct LoopCount {
    bool present = false;
    std::uint16_t count = 0;
};

// Reads an extension block after its introducer: the label, then sub-blocks up to a
// zero-length one. A Graphic Control Extension sets control, a loop extension sets loop when
// no earlier one did. False when the stream ends inside the block.
bool SkipExtension(ByteStream& bytes, GraphicControl& control, LoopCount& loop);
bool SkipExtension(ByteStream& bytes, GraphicControl& control);
