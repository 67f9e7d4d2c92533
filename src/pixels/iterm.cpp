// iTerm2's inline images: a PNG of the view made with libpng, base64 in one OSC 1337 ... BEL.
#include "iterm.h"

#include "base64.h"
#include "png_write.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Turns a view into one self-contained escape sequence and remembers which cells it covered, so
// that they can be blanked later. Draw cuts the view to the largest size, has the sequence built
// in a string of its own, and appends the cursor move and the picture only once that has worked.
// Clear relies on the place and span stored by the last Draw that succeeded.
bool AppendItermImage(const PixelView& view, Passthrough through, std::string& out) {
    std::vector<std::uint8_t> png;
    if (!AppendPng(view, png)) return false;
    char head[128];
    const int n = std::snprintf(head, sizeof head, "\x1b]1337;File=inline=1;width=%dpx;height=%dpx;preserveAspectRatio=0:",
                                view.width, view.height);
    std::string sequence(head, static_cast<std::size_t>(n));
    AppendBase64(png.data(), png.size(), sequence);
    sequence.push_back('\a');
    AppendThrough(through, sequence, out);
    return true;
}

ItermCanvas::ItermCanvas(CellSize cell, Passthrough through, PixelSize largest)
    : PixelCanvas(cell, through), largest_(largest) {}

void ItermCanvas::Draw(const PixelView& view, CellPlace at, std::string& out) {
    PixelView cut = view;
    // The stride stays that of the full view, so cutting copies no pixels.
    cut.width = std::min(view.width, largest_.width);
    cut.height = std::min(view.height, largest_.height);
    if (cut.width <= 0 || cut.height <= 0) return;
    std::string sequence;
    if (!AppendItermImage(cut, through_, sequence)) return;
    AppendCursorTo(at, out);
    out.append(sequence);
    drawn_ = true;
    drawn_at_ = at;
    drawn_cells_ = Cells(cut.width, cut.height);
}

void ItermCanvas::Clear(std::string& out) {
    if (!drawn_) return;
    AppendBlank(drawn_at_, drawn_cells_, out);
    drawn_ = false;
}

CellSpan ItermCanvas::Cells(std::int32_t width, std::int32_t height) const {
    const std::int32_t w = std::clamp(width, 0, largest_.width);
    const std::int32_t h = std::clamp(height, 0, largest_.height);
    const std::int32_t cw = std::max(cell_.width, 1), ch = std::max(cell_.height, 1);
    // Rounds up so that a partly covered cell counts: 25 pixels at 10 a cell give (25 + 9) / 10 =
    // 3.
    return CellSpan{(w + cw - 1) / cw, (h + ch - 1) / ch, 1};
}
