// Raster placement: the row and pass logic at the end of each image row, and strings that
// reach it.
#include "raster.h"

#include <algorithm>
#include <cstring>

std::uint16_t Xpos;
std::uint16_t Ypos;
std::uint16_t interleave;

namespace {

// Works out the row's cells and room for the row at Ypos.
void FindRow(RowPlace& row) {
    row.base = nullptr;
    row.room = 0;
    if (interleave >= PassesDone || Ypos >= idesc.id_Height) return;
    if (Setup.rowDone != nullptr) {  // a row of the decoder's own: the whole image width
        row.base = row.own;
        row.room = idesc.id_Width;
        return;
    }
    // Guarded store: only canvas rows that exist, and columns id_Left up to gd_Width (the
    // closing cell) on them.
    const std::uint16_t YStore = add_unsigned16(Ypos, idesc.id_Top);
    if (YStore >= gdesc.gd_Height || idesc.id_Left > gdesc.gd_Width) return;
    const std::uint32_t onCanvas = std::uint32_t{gdesc.gd_Width} + 1 - idesc.id_Left;
    row.room = idesc.id_Width < onCanvas ? idesc.id_Width : onCanvas;
    row.base = BitPlane[YStore] + idesc.id_Left;
    std::memcpy(row.shadow, row.base, row.room);
}

// Hands count pixels of the row at Ypos over, when the rows are handed over and the row
// is one of the image's.
void HandOver(const RowPlace& row, std::uint32_t count) {
    if (Setup.rowDone != nullptr && count > 0 && interleave < PassesDone && Ypos < idesc.id_Height) {
        Setup.rowDone(Ypos, row.own, count);
    }
}

}  // namespace

void StorePastRoom(std::uint8_t index) {
    if (Xpos >= idesc.id_Width || Ypos >= idesc.id_Height) return;
    const std::uint16_t XStore = add_unsigned16(Xpos, idesc.id_Left);
    const std::uint16_t YStore = add_unsigned16(Ypos, idesc.id_Top);
    if (YStore < gdesc.gd_Height && XStore <= gdesc.gd_Width) BitPlane[YStore][XStore] = index;
}

void StartRaster(RowPlace& row, std::uint16_t firstPass) {
    Xpos = 0;
    Ypos = 0;
    interleave = firstPass;
    FindRow(row);
}

void NextRow(RowPlace& row) {
    HandOver(row, idesc.id_Width);
    Xpos = 0;
    Ypos = static_cast<std::uint16_t>(Ypos + LeaveStep[interleave]);
    // A finished pass moves to the first row of the next; a pass that holds no row is skipped.
    while (Ypos >= idesc.id_Height) {
        ++interleave;
        if (interleave >= PassesDone) break;
        Ypos = LeaveFirst[interleave];
    }
    FindRow(row);
}

void HandOverPartialRow(const RowPlace& row) {
    if (Xpos < idesc.id_Width) HandOver(row, Xpos);
}

void RestoreStray(const RowPlace& row, RasterCursor at) {
    // (a row of the decoder's own is handed over only as far as its pixels came)
    if (at.base == nullptr || Setup.rowDone != nullptr) return;
    // a chunk copied at x leaves strays in the cells after it, ChunkPixels - 1 at most
    const std::uint32_t end = std::min(at.x + static_cast<std::uint32_t>(ChunkPixels), row.room);
    if (end > at.x) std::memcpy(at.base + at.x, row.shadow + at.x, end - at.x);
}

RasterCursor Put(RowPlace& row, RasterCursor at, const std::uint8_t* pixels, std::uint32_t count) {
    at.Store();
    if (idesc.id_Width == 0) {  // zero-size image: Xpos wraps through 65536 pixels a row
        for (std::uint32_t k = 0; k < count; ++k) AddPixel(row, pixels[k]);
        return RasterCursor::Here(row);
    }
    while (count > 0 && interleave < PassesDone) {
        // the pixels up to the row's end, of which those inside its room are stored
        const std::uint32_t x = Xpos;
        const std::uint32_t n = std::min<std::uint32_t>(count, idesc.id_Width - x);
        const std::uint32_t inRoom = x < row.room ? std::min(n, row.room - x) : 0;
        if (inRoom > 0) std::memcpy(row.base + x, pixels, inRoom);
        if (inRoom < n && Setup.rowDone == nullptr) {  // columns past the room: the guard's own test
            for (std::uint32_t k = inRoom; k < n; ++k) {
                Xpos = static_cast<std::uint16_t>(x + k);
                StorePastRoom(pixels[k]);
            }
        }
        pixels += n;
        count -= n;
        Xpos = static_cast<std::uint16_t>(x + n);
        if (Xpos == idesc.id_Width) NextRow(row);
    }
    return RasterCursor::Here(row);
}
