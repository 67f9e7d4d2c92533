// Raster placement: puts decoded pixels on the canvas (or a row of the decoder's own) in
// plain or interlaced row order.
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

// The decoder's hold on the current image row: where its cells are, and how far it may
// write there.
struct RowPlace {
    // The cell of image column 0 (or null when the row lies off the canvas or the image is
    // complete), and how many columns from 0 are both in the image and on the canvas. When
    // the rows are handed over (Setup.rowDone), the row is `own` and the room the image's width.
    std::uint8_t* base;
    std::uint32_t room;
    // The row's cells as they were when the row was found: the stray bytes a whole chunk
    // leaves after a string are put back from here where the pixels stop coming.
    alignas(ChunkPixels) std::uint8_t shadow[MaxRowCells];
    alignas(ChunkPixels) std::uint8_t own[MaxRowCells + ChunkPixels];
};

// Sets the position to the image's first row, in plain (0) or interlaced (1) order.
void StartRaster(RowPlace& row, std::uint16_t firstPass);

// Hands the row over (when the rows are handed over) and moves the position to the next
// row of the image once a row is complete.
void NextRow(RowPlace& row);

// Hands over the row in hand as far as it came, when the rows are handed over and it has
// received a pixel: for the end of an image's data inside a row.
void HandOverPartialRow(const RowPlace& row);

// Stores a pixel of the row at Ypos, column Xpos, past the row's room: the guarded store's
// test on the 16-bit wrapped cell, which an image that wraps past column 65535 passes again.
void StorePastRoom(std::uint8_t index);

// Stores one pixel under the raster position and moves the position on.
inline void AddPixel(RowPlace& row, std::uint8_t index) {
    if (interleave >= PassesDone) return;  // the last pass is complete: nothing moves any more
    // Guarded store: inside the image's rectangle, and on a canvas row that exists, at a
    // column no further than its closing cell; the row's room holds the cells that pass.
    if (Xpos < row.room) {
        row.base[Xpos] = index;
    } else if (Setup.rowDone == nullptr) {
        StorePastRoom(index);
    }
    ++Xpos;
    if (Xpos == idesc.id_Width) NextRow(row);
}

// The raster position of the current row, copied into locals so that a decode loop keeps
// it in registers. Strings that lie wholly inside the row's room are copied straight into
// it; the rest go through Put.
//
// A short string is copied as a whole chunk when the row has room for it: the cells after
// the string then hold stray bytes until the following pixels arrive, and RestoreStray puts
// the row's saved cells back wherever the pixels stop coming, so what ends on the canvas is
// exactly what placing the pixels one by one would leave.
struct RasterCursor {
    std::uint8_t* base;   // the cell of image column 0, or null
    std::uint32_t x;
    std::uint32_t clear;  // below this, a chunk at x ends before the row's room does

    static RasterCursor Here(const RowPlace& row) {
        const std::uint32_t room = row.base != nullptr ? row.room : 0;
        return RasterCursor{row.base, Xpos, room > ChunkPixels ? room - static_cast<std::uint32_t>(ChunkPixels) : 0};
    }
    void Store() const { Xpos = static_cast<std::uint16_t>(x); }
};

// Places count pixels (any number) from the cursor on, across rows as the position moves.
// The buffer holds ChunkPixels bytes at least.
RasterCursor Put(RowPlace& row, RasterCursor at, const std::uint8_t* pixels, std::uint32_t count);

// Puts the stray cells after the position back when decoding stops.
void RestoreStray(const RowPlace& row, RasterCursor at);
