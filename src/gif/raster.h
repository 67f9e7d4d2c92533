// Raster placement: gathers decoded pixels row by row in plain or interlaced row order, and
// puts each row on the canvas (or hands it to Setup.rowDone).
#pragma once

#include <cstdint>
#include <cstring>

#include "../canvas.h"
#include "../wrap16.h"
#include "gif.h"
#include "image.h"
#include "table.h"

extern std::uint16_t Xpos;
extern std::uint16_t Ypos;
extern std::uint16_t interleave;  // 0 plain, 1 to 4 interlace passes, 5 when complete

inline constexpr std::uint8_t LeaveFirst[5] = {0, 0, 4, 2, 1};
inline constexpr std::uint8_t LeaveStep[5] = {1, 8, 8, 4, 2};
inline constexpr std::uint16_t PassesDone = 5;

// The image row in hand. Its pixels are gathered in a row of the decoder's own, where a
// string is copied a whole chunk at a time (the cells after a string may receive stray
// bytes until the following pixels arrive), and the row goes to the canvas once it is
// complete, or as far as it came where the pixels stop coming. So the canvas receives
// exactly what placing the pixels one by one would leave, and only its cells that receive
// a pixel are touched.
struct RowPlace {
    std::uint8_t* base;  // own, or null when no row of the image is in hand (image complete)
    alignas(ChunkPixels) std::uint8_t own[MaxRowCells + ChunkPixels];
};

// Sets the position to the image's first row, in plain (0) or interlaced (1) order.
void StartRaster(RowPlace& row, std::uint16_t firstPass);

// Puts the complete row in its place and moves the position to the next row of the image.
void NextRow(RowPlace& row);

// Puts the row in hand in its place as far as it came (partial row): for the end of an
// image's data inside a row.
void PartialRow(const RowPlace& row);

// Gathers one pixel under the raster position and moves the position on.
inline void AddPixel(RowPlace& row, std::uint8_t index) {
    if (interleave >= PassesDone) return;  // nothing after the last pass: the position no longer moves
    if (Xpos < idesc.id_Width && row.base != nullptr) row.base[Xpos] = index;
    ++Xpos;
    if (Xpos == idesc.id_Width) NextRow(row);
}

// The raster position of the current row, copied into locals so that a decode loop keeps
// it in registers. Strings that end inside the row are copied straight into it; the rest
// go through Put.
struct RasterCursor {
    std::uint8_t* base;   // the row's column 0, or null
    std::uint32_t x;
    std::uint32_t width;  // the row's end: a string that ends there or before lies inside it

    static RasterCursor Here(const RowPlace& row) {
        return RasterCursor{row.base, Xpos, row.base != nullptr ? std::uint32_t{idesc.id_Width} : 0};
    }
    void Store() const { Xpos = static_cast<std::uint16_t>(x); }
};

// Places count pixels (any number) from the cursor on, across rows as the position moves.
RasterCursor Put(RowPlace& row, RasterCursor at, const std::uint8_t* pixels, std::uint32_t count);
