// Raster placement: gathers decoded pixels row by row in plain or interlaced row order, and
// puts each row on the canvas (or hands it to the row sink).
#pragma once

#include <cstdint>
#include <cstring>

#include "gif.h"
#include "sinks.h"
#include "table.h"

inline constexpr std::uint8_t LeaveFirst[5] = {0, 0, 4, 2, 1};
inline constexpr std::uint8_t LeaveStep[5] = {1, 8, 8, 4, 2};
inline constexpr std::uint16_t PassesDone = 5;

// The image rows in hand. Their pixels are gathered, one row after another in the order
// they are decoded, in a strip of the decoder's own, where a string is copied a whole chunk
// at a time (the cells after a string may receive stray bytes until the following pixels
// arrive) whatever rows it spans. The strip's complete rows go to the canvas when it fills,
// and at the end of the data with the last row as far as it came. So the canvas receives
// exactly what placing the pixels one by one would leave, only its cells that receive a
// pixel are touched, and no string has to stop at a row's end.
//
// The strip starts at column 0 of the row at Ypos. It has room for the widest row's
// remainder and the longest string after it, so that any string fits once the complete rows
// have gone; an image of narrower rows uses only the strip's first StripUsed cells, few
// enough to stay in the processor's nearest cache.
inline constexpr std::uint32_t StripCells = MaxRowCells + TableSize + ChunkPixels;
inline constexpr std::uint32_t StripRows = 16384;  // cells of rows that an image's strip holds at least
struct RowPlace {
    // own, or null when the image has no row to fill (complete, or of zero size)
    std::uint8_t* base;
    alignas(ChunkPixels) std::uint8_t own[StripCells + ChunkPixels];
};

// How far the strip is filled, copied into locals so that a decode loop keeps it in
// registers. Strings that end before the strip's end are copied straight into it; the rest
// go through Raster::Put.
struct RasterCursor {
    std::uint8_t* base;  // the strip, or null
    std::uint32_t x;     // pixels in the strip
    std::uint32_t end;   // the strip's cells in use, or 0 without a strip
};

// The raster position in the image being placed, and where its rows go.
struct Raster {
    std::uint16_t Xpos = 0;
    std::uint16_t Ypos = 0;
    std::uint16_t interleave = 0;  // 0 plain, 1 to 4 interlace passes, 5 when complete
    ImageDesc desc{};              // the image's rectangle
    CanvasRows canvas{};           // rows stored there, when it has rows
    RowSink* sink = nullptr;       // else handed here

    // Sets the position to the image's first row, in plain (0) or interlaced (1) order.
    void Start(RowPlace& row, const ImageDesc& image, std::uint16_t firstPass, RowSink& rows);

    // The cursor of a strip that starts afresh.
    RasterCursor Begin(const RowPlace& row) const {
        return RasterCursor{row.base, 0, row.base != nullptr ? StripUsed() : 0};
    }

    // Gathers one pixel under the raster position and moves the position on, a pixel at a time
    // (the strip holds the row at Ypos, as far as Xpos).
    void AddPixel(RowPlace& row, std::uint8_t index) {
        if (interleave >= PassesDone) return;  // nothing after the last pass: the position no longer moves
        if (Xpos < desc.id_Width && row.base != nullptr) row.base[Xpos] = index;
        ++Xpos;
        if (Xpos == desc.id_Width) NextRow(row);
    }

    // Puts the complete row at the strip's start in its place and moves the position to the
    // next row of the image (the strip then starts there).
    void NextRow(RowPlace& row);

    // Places count pixels (at most a table's string) from the cursor on; the strip's complete
    // rows go to the canvas first when they would not fit.
    RasterCursor Put(RowPlace& row, RasterCursor at, const std::uint8_t* pixels, std::uint32_t count);

    // Puts the strip's rows in their place at the end of an image's data, the last one as far
    // as it came (partial row), and leaves the raster position after them.
    void EndStrip(RowPlace& row, RasterCursor at);

    // Whether every pixel of the image's rectangle has been placed: past the last row of a
    // plain image (its surplus pixels go on through the interlace passes), or past the last
    // pass of an interlaced one. An image of zero size has none to place.
    bool Complete() const {
        if (desc.id_Width == 0 || desc.id_Height == 0) return true;
        return interleave >= ((desc.id_Info & InterlaceFlag) != 0 ? PassesDone : 1);
    }

private:
    std::uint32_t StripUsed() const {
        const std::uint32_t rows = desc.id_Width > StripRows ? desc.id_Width : StripRows;
        return rows + TableSize + ChunkPixels;
    }
    void FindRow(RowPlace& row) const;
    void PlaceRow(const std::uint8_t* pixels, std::uint32_t count);
    void AdvanceRow(RowPlace& row);
    std::uint32_t PlaceCompleteRows(RowPlace& row, std::uint32_t count);
    std::uint32_t CopyCompleteRows(const RowPlace& row, std::uint32_t count);
};
