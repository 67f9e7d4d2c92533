// Extension blocks: read through, the Graphic Control Extension's fields kept.
#include "extension.h"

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

}  // namespace

bool SkipExtension(std::FILE* fh, GraphicControl& control) {
    const int label = std::fgetc(fh);
    if (label == EOF) return false;
    bool first = true;
    for (;;) {
        const int length = std::fgetc(fh);
        if (length == EOF) return false;
        if (length == 0) {
            if (first && label == GraphicControlLabel) TakeGraphicControl(nullptr, 0, control);
            return true;
        }
        std::uint8_t bytes[255];
        if (std::fread(bytes, 1, static_cast<std::size_t>(length), fh) < static_cast<std::size_t>(length)) return false;
        if (first && label == GraphicControlLabel) TakeGraphicControl(bytes, length, control);
        first = false;
    }
}
