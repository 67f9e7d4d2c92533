// Raster placement: the row and pass logic at the end of each image row, the strip of rows
// and their way onto the canvas.
#include "raster.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies count cells exactly; a narrow row without a call.
inline void CopyCells(std::uint8_t* to, const std::uint8_t* from, std::uint32_t count) {
    if (count > 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (std::uint32_t k = 0; k < count; ++k) to[k] = from[k];
    }
}

}  // namespace

void Raster::FindRow(RowPlace& row) const {
    const bool rows = desc.id_Width > 0 && desc.id_Height > 0;  // (zero-size image: no row to fill)
    row.base = rows && interleave < PassesDone && Ypos < desc.id_Height ? row.own : nullptr;
}

// Puts count pixels from image column 0 of the row at Ypos in their place.
void Raster::PlaceRow(const std::uint8_t* pixels, std::uint32_t count) {
    if (count == 0 || interleave >= PassesDone || Ypos >= desc.id_Height) return;
    if (canvas.rows == nullptr) {  // rows handed over: the receiver clips to its own screen
        sink->Row(Ypos, pixels, count);
        if (sink->full) interleave = PassesDone;  // it takes no more: the rows end here
        return;
    }
    // Guarded store: only a canvas row that exists, and on it columns up to the canvas's width
    // (its closing cell), on the 16-bit wrapped sums of the position and the image's offset.
    const std::uint16_t YStore = Sum16(Ypos, desc.id_Top);
    if (YStore >= canvas.height) return;
    std::uint8_t* const cells = canvas.rows[YStore];
    const std::uint32_t left = desc.id_Left;
    const std::uint32_t lastColumn = canvas.width;
    if (left <= lastColumn) {
        std::memcpy(cells + left, pixels, std::min(count, lastColumn + 1 - left));
    }
    // columns that wrap past 65535 land from column 0 on
    for (std::uint32_t x = MaxRowCells - left; x < count && x + left - MaxRowCells <= lastColumn; ++x) {
        cells[x + left - MaxRowCells] = pixels[x];
    }
}

// Moves the position to the next row of the image once a row is complete.
void Raster::AdvanceRow(RowPlace& row) {
    Xpos = 0;
    if (interleave >= PassesDone) {  // the receiver took no more
        FindRow(row);
        return;
    }
    Ypos = static_cast<std::uint16_t>(Ypos + LeaveStep[interleave]);
    // A finished pass moves to the first row of the next; a pass that holds no row is skipped.
    // (The end of a plain image's last row goes on to the first pass: plain surplus.)
    while (Ypos >= desc.id_Height) {
        ++interleave;
        if (interleave >= PassesDone) break;
        Ypos = LeaveFirst[interleave];
    }
    FindRow(row);
}

// The common case a row at a time without calls: the rows of a pass on a canvas whose columns
// hold the image's whole rows, and on it the cells from id_Left on. Answers how many pixels
// of the strip went; the last row of a pass is left to the general way.
std::uint32_t Raster::CopyCompleteRows(const RowPlace& row, std::uint32_t count) {
    const std::uint32_t width = desc.id_Width;
    const std::uint32_t left = desc.id_Left;
    if (canvas.rows == nullptr || left + width > std::uint32_t{canvas.width} + 1 || row.base == nullptr) return 0;
    // (in locals: the stores into the rows could otherwise alias them, and narrow rows would
    // read them all again for each row)
    const std::uint32_t step = LeaveStep[interleave];
    const std::uint32_t height = desc.id_Height;
    const std::uint16_t top = desc.id_Top;
    const std::uint16_t canvasRows = canvas.height;
    std::uint8_t* const* const rows = canvas.rows;
    const std::uint8_t* const strip = row.own;
    std::uint32_t done = 0;
    std::uint16_t y = Ypos;
    while (count - done >= width && y + step < height) {
        const std::uint16_t YStore = Sum16(y, top);
        if (YStore < canvasRows) CopyCells(rows[YStore] + left, strip + done, width);
        done += width;
        y = static_cast<std::uint16_t>(y + step);  // the pass goes on (guarded store as above)
    }
    Ypos = y;
    return done;
}

// Puts the strip's complete rows in their place; answers how many pixels they held.
std::uint32_t Raster::PlaceCompleteRows(RowPlace& row, std::uint32_t count) {
    const std::uint32_t width = desc.id_Width;
    std::uint32_t done = CopyCompleteRows(row, count);
    while (row.base != nullptr && count - done >= width) {
        PlaceRow(row.own + done, width);
        done += width;
        AdvanceRow(row);
    }
    return done;
}

void Raster::Start(RowPlace& row, const ImageDesc& image, std::uint16_t firstPass, RowSink& rows) {
    Xpos = 0;
    Ypos = 0;
    interleave = firstPass;
    desc = image;
    sink = &rows;
    canvas = rows.Target();
    FindRow(row);
}

void Raster::NextRow(RowPlace& row) {
    PlaceRow(row.own, desc.id_Width);
    AdvanceRow(row);
}

RasterCursor Raster::Put(RowPlace& row, RasterCursor at, const std::uint8_t* pixels, std::uint32_t count) {
    if (row.base == nullptr) {
        // zero-size image: the position moves a pixel at a time (Xpos wraps through 65536
        // pixels a row); once the image is complete, nothing moves (AddPixel drops them)
        if (interleave < PassesDone) {
            for (std::uint32_t k = 0; k < count; ++k) AddPixel(row, pixels[k]);
        }
        return at;
    }
    if (at.x + count > at.end - ChunkPixels) {
        // the complete rows go, and the row in hand moves to the strip's start
        const std::uint32_t done = PlaceCompleteRows(row, at.x);
        if (row.base == nullptr) return Begin(row);  // the image is complete
        std::memmove(row.own, row.own + done, at.x - done);
        at = RasterCursor{row.base, at.x - done, at.end};
    }
    std::memcpy(row.base + at.x, pixels, count);
    at.x += count;
    return at;
}

void Raster::EndStrip(RowPlace& row, RasterCursor at) {
    if (at.base == nullptr) return;  // the position has moved pixel by pixel, or the image is complete
    const std::uint32_t done = PlaceCompleteRows(row, at.x);
    if (row.base == nullptr) return;
    Xpos = static_cast<std::uint16_t>(at.x - done);
    PlaceRow(row.own + done, Xpos);  // the partial row
}
