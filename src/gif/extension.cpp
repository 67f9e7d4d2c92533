// Extension blocks: read through, the Graphic Control Extension's fields and the loop count kept.
#include "extension.h"

#include <cstring>

namespace {

// The fields of a graphic control's first sub-block (packed fields, delay, transparent index).
// A short graphic control, shorter than its four bytes, says nothing: the next image goes
// without transparency and disposal.
void TakeGraphicControl(const std::uint8_t* bytes, int length, GraphicControl& control) {
    if (length < 4) {
        control = GraphicControl{};
        return;
    }
    const std::uint8_t disposal = (bytes[0] >> 2) & 7;
    control.disposal = disposal <= 3 ? disposal : 0;  // undefined disposal: 4 to 7 count as 0
    control.transparent = (bytes[0] & 1) != 0;
    control.delay = static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8);
    control.transparentIndex = bytes[3];
}

// Where an application extension's first sub-block names a loop extension.
bool NamesALoop(const std::uint8_t* bytes, int length) {
    return length == 11 && (std::memcmp(bytes, "NETSCAPE2.0", 11) == 0 || std::memcmp(bytes, "ANIMEXTS1.0", 11) == 0);
}

// A loop extension's data sub-block: 1, then the count, least significant byte first. A
// sub-block of another number (2 is a buffer size), or shorter than three bytes, says nothing
// of the count (short loop extension).
void TakeLoopCount(const std::uint8_t* bytes, int length, LoopCount& loop) {
    if (loop.present || length < 3 || bytes[0] != 1) return;
    loop.present = true;
    loop.count = static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8);
}

}  // namespace

bool SkipExtension(ByteStream& stream, GraphicControl& control, LoopCount& loop) {
    const int label = stream.Byte();
    if (label < 0) return false;
    bool first = true;
    bool looping = false;  // an application extension that names a loop extension
    for (;;) {
        const int length = stream.Byte();
        if (length < 0) return false;
        if (length == 0) {
            if (first && label == GraphicControlLabel) TakeGraphicControl(nullptr, 0, control);
            return true;
        }
        std::uint8_t bytes[255];
        if (!stream.Read(bytes, static_cast<std::size_t>(length))) return false;
        if (first && label == GraphicControlLabel) TakeGraphicControl(bytes, length, control);
        if (first && label == ApplicationLabel) looping = NamesALoop(bytes, length);
        if (!first && looping) TakeLoopCount(bytes, length, loop);
        first = false;
    }
}

bool SkipExtension(ByteStream& stream, GraphicControl& control) {
    LoopCount unused;
    return SkipExtension(stream, control, unused);
}
