// Raster placement: the row and pass logic at the end of each image row, the rows' way onto
// the canvas, and strings that reach a row's end.
#include "raster.h"

#include <algorithm>
#include <cstring>

std::uint16_t Xpos;
std::uint16_t Ypos;
std::uint16_t interleave;

namespace {

void FindRow(RowPlace& row) {
    row.base = interleave < PassesDone && Ypos < idesc.id_Height ? row.own : nullptr;
}

// Puts count pixels from image column 0 of the row at Ypos in their place.
void PlaceRow(const RowPlace& row, std::uint32_t count) {
    if (count == 0 || row.base == nullptr) return;
    if (Setup.rowDone != nullptr) {  // rows handed over: the receiver clips to its own screen
        Setup.rowDone(Ypos, row.base, count);
        return;
    }
    // Guarded store: only a canvas row that exists, and on it columns up to gd_Width (its
    // closing cell), on the 16-bit wrapped sums of the position and the image's offset.
    const std::uint16_t YStore = add_unsigned16(Ypos, idesc.id_Top);
    if (YStore >= gdesc.gd_Height) return;
    std::uint8_t* const cells = BitPlane[YStore];
    const std::uint32_t left = idesc.id_Left;
    const std::uint32_t lastColumn = gdesc.gd_Width;
    if (left <= lastColumn) {
        std::memcpy(cells + left, row.base, std::min(count, lastColumn + 1 - left));
    }
    // columns that wrap past 65535 land from column 0 on
    for (std::uint32_t x = MaxRowCells - left; x < count && x + left - MaxRowCells <= lastColumn; ++x) {
        cells[x + left - MaxRowCells] = row.base[x];
    }
}

}  // namespace

void StartRaster(RowPlace& row, std::uint16_t firstPass) {
    Xpos = 0;
    Ypos = 0;
    interleave = firstPass;
    FindRow(row);
}

void NextRow(RowPlace& row) {
    PlaceRow(row, idesc.id_Width);
    Xpos = 0;
    Ypos = static_cast<std::uint16_t>(Ypos + LeaveStep[interleave]);
    // A finished pass moves to the first row of the next; a pass that holds no row is skipped.
    // (The end of a plain image's last row goes on to the first pass: plain surplus.)
    while (Ypos >= idesc.id_Height) {
        ++interleave;
        if (interleave >= PassesDone) break;
        Ypos = LeaveFirst[interleave];
    }
    FindRow(row);
}

void PartialRow(const RowPlace& row) {
    if (Xpos < idesc.id_Width) PlaceRow(row, Xpos);
}

RasterCursor Put(RowPlace& row, RasterCursor at, const std::uint8_t* pixels, std::uint32_t count) {
    at.Store();
    if (idesc.id_Width == 0) {  // zero-size image: Xpos wraps through 65536 pixels a row
        for (std::uint32_t k = 0; k < count; ++k) AddPixel(row, pixels[k]);
        return RasterCursor::Here(row);
    }
    while (count > 0 && interleave < PassesDone) {
        // the pixels up to the row's end
        const std::uint32_t x = Xpos;
        const std::uint32_t n = std::min<std::uint32_t>(count, idesc.id_Width - x);
        if (row.base != nullptr) std::memcpy(row.base + x, pixels, n);
        pixels += n;
        count -= n;
        Xpos = static_cast<std::uint16_t>(x + n);
        if (Xpos == idesc.id_Width) NextRow(row);
    }
    return RasterCursor::Here(row);
}
