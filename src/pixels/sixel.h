// Sixel: the view as a DCS string of six-pixel bands, on a transparent background.
#pragma once

#include "palette.h"
#include "pixels.h"

#include <cstdint>
#include <string>

struct SixelSettings {
    // the terminal's colour registers, and its largest sixel
    std::int32_t registers = 256;
    PixelSize largest = {1000, 1000};
    // how a palette is made for a view of more colours than registers
    PaletteMethod method = PaletteMethod::MedianCutRefined;
    bool diffuse = false;
};

// A colour channel (0-255) as sixel gives it, in percent, and as the terminal shows it again.
inline int SixelPercent(std::uint8_t value) { return (value * 100 + 127) / 255; }
inline std::uint8_t SixelShown(int percent) { return static_cast<std::uint8_t>((percent * 255 + 50) / 100); }

// view's pixels as sixel draws them: its own colours when it has no more than the registers, else
// a palette made by settings' method (its colours as sixel shows them) and the pixels mapped to it.
void IndexForSixel(const PixelView& view, const SixelSettings& settings, IndexedView& out);

// Appends the DCS that draws view: raster attributes, the palette, then each band of six rows
// with the colours used in it, each as runs (!N for a run longer than three).
void AppendSixel(const IndexedView& view, std::string& out);

class SixelCanvas : public PixelCanvas {
public:
    SixelCanvas(CellSize cell, Passthrough through, const SixelSettings& settings);
    void Draw(const PixelView& view, CellPlace at, std::string& out) override;
    void Clear(std::string& out) override;
    // A sixel is drawn in whole bands of six rows, and leaves the cursor on the row below it.
    CellSpan Cells(std::int32_t width, std::int32_t height) const override;
    PixelSize MaxSize() const override { return settings_.largest; }

private:
    SixelSettings settings_;
    IndexedView indexed_;
    std::string sequence_;
    bool drawn_ = false;
    CellPlace drawn_at_{0, 0};
    CellSpan drawn_cells_{0, 0, 0};
};
