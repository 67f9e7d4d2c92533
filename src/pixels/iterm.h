// iTerm2's inline images: the view as a PNG, in base64, inside one OSC 1337 sequence.
#pragma once

#include "pixels.h"

#include <cstdint>
#include <string>

// Appends the sequence that shows view, sized in pixels; answers false (nothing appended) if the
// PNG could not be made.
bool AppendItermImage(const PixelView& view, Passthrough through, std::string& out);

class ItermCanvas : public PixelCanvas {
public:
    ItermCanvas(CellSize cell, Passthrough through, PixelSize largest = {10000, 10000});
    void Draw(const PixelView& view, CellPlace at, std::string& out) override;
    void Clear(std::string& out) override;
    // The terminal moves the cursor to the row below the picture.
    CellSpan Cells(std::int32_t width, std::int32_t height) const override;
    PixelSize MaxSize() const override { return largest_; }

private:
    PixelSize largest_;
    bool drawn_ = false;
    CellPlace drawn_at_{0, 0};
    CellSpan drawn_cells_{0, 0, 0};
};
