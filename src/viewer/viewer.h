// The text viewer: view state, render pass, capture file and command loop.
#pragma once

#include <cstdint>

#include "cellpass.h"

// The view under --fit: origin and cell width in picture pixels (the cell is dx by 2 dx), wide
// enough for any picture; on is false in the classic view.
struct FitView {
    bool on = false;
    std::int32_t ix = 0;
    std::int32_t iy = 0;
    std::int32_t dx = 1;
};

// The viewer's state across commands: the classic fields 16-bit signed values, the turn's command
// as an int, and what the options add.
struct ViewState {
    std::int16_t inverse = 0;  // not 0: characters from the inverse ramp
    std::int16_t f = 0;        // 0 fuzzy mode, else focus mode
    std::int16_t adj = 0;      // not 0: a silent measuring pass
    std::int16_t top = 0;      // brightest focus cell met since the last reset
    std::int16_t bot = 256;    // darkest focus cell met since the last reset
    std::int16_t cc = 1;       // fuzzy mix: 1 default, 2 red, 3 green, 4 blue blocked
    std::int16_t ix = 0;       // view origin column, relative to the last image
    std::int16_t iy = 0;       // view origin row, relative to the last image
    std::int16_t dx = 8;       // cell width in pixels
    std::int16_t dy = 16;      // cell height in pixels
    int flag = 0;              // the key of the turn's command ('v' for a redraw)
    FitView fit;               // under --fit, the view in place of ix, iy, dx and dy
    std::int16_t htop = 0;     // with half blocks, the brightest half cell met since a measuring
    std::int16_t hbot = 256;   // pass began, and the darkest
    CellPass cells;            // exact means a measuring pass leaves for its redraw
};

// Dark-to-bright ramp and its reverse.
inline constexpr const char* clortab[16] = {".", ",", ":", ";", "=", "+", "i", "t",
                                            "I", "Y", "V", "X", "R", "B", "M", "W"};
inline constexpr const char* invcltab[16] = {"W", "M", "B", "R", "X", "V", "Y", "I",
                                             "t", "i", "+", "=", ";", ":", ",", "."};

// One pass over the view: prints (and captures) the picture, or measures it silently.
void RenderPass(ViewState& vs);

// The picture the view covers: the last image, or under --gif89a the whole logical screen.
std::uint16_t PictureWidth();
std::uint16_t PictureHeight();

// Under --fit (and an output size of at least 1 by 1) the first view, which "Z" returns to:
// origin (0, 0) and the smallest cell that shows the whole picture. Else the classic view stays.
void FitFirstView(ViewState& vs);
// Zooms in about the centre of the view by a quarter of the cell width (at least 1 pixel).
void FitZoomIn(ViewState& vs);
// Pans by a sixth of the view, across (-1 left, 1 right) and down (-1 up, 1 down), keeping the
// origin on the picture.
void FitPan(ViewState& vs, int across, int down);

// The capture file "quibras".
void CaptureOpen(const char* name);
void CaptureByte(std::uint8_t byte);
void CaptureClose();

// The interactive viewer; returns when the user leaves it.
void show(const char* name);
