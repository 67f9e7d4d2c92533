// Raster placement: the row and pass logic at the end of each image row.
#include "raster.h"

#include <algorithm>
#include <cstring>

std::uint16_t Xpos;
std::uint16_t Ypos;
std::uint16_t interleave;
std::uint8_t* RowBase;
std::uint32_t RowRoom;
std::uint8_t RowShadow[65536];
std::uint8_t ImageRow[65536 + 16];

namespace {

// Works out RowBase and RowRoom for the row at Ypos.
void FindRow() {
    const std::uint16_t YStore = add_unsigned16(Ypos, idesc.id_Top);
    const bool offCanvas = Setup.rowDone == nullptr && (YStore >= gdesc.gd_Height || idesc.id_Left > gdesc.gd_Width);
    if (interleave >= PassesDone || Ypos >= idesc.id_Height || offCanvas) {
        RowBase = nullptr;
        RowRoom = 0;
        return;
    }
    if (Setup.rowDone != nullptr) {  // a row of the decoder's own: the whole image width
        RowRoom = idesc.id_Width;
        RowBase = ImageRow;
        return;
    }
    // Columns id_Left up to gd_Width (the closing cell) exist on the canvas.
    const std::uint32_t onCanvas = std::uint32_t{gdesc.gd_Width} + 1 - idesc.id_Left;
    RowRoom = idesc.id_Width < onCanvas ? idesc.id_Width : onCanvas;
    RowBase = BitPlane[YStore] + idesc.id_Left;
    std::memcpy(RowShadow, RowBase, RowRoom);
}


// Hands count pixels of the row at Ypos over, when the rows are handed over and the row
// is one of the image's.
void HandOver(std::uint32_t count) {
    if (Setup.rowDone != nullptr && count > 0 && interleave < PassesDone && Ypos < idesc.id_Height) {
        Setup.rowDone(Ypos, ImageRow, count);
    }
}

}  // namespace

void StartRaster(std::uint16_t firstPass) {
    Xpos = 0;
    Ypos = 0;
    interleave = firstPass;
    FindRow();
}

void HandOverPartialRow() {
    if (Xpos < idesc.id_Width) HandOver(Xpos);
}

void NextRow() {
    HandOver(idesc.id_Width);
    Xpos = 0;
    Ypos = static_cast<std::uint16_t>(Ypos + LeaveStep[interleave]);
    // A finished pass moves to the first row of the next; a pass that holds no row is skipped.
    while (Ypos >= idesc.id_Height) {
        ++interleave;
        if (interleave >= PassesDone) break;
        Ypos = LeaveFirst[interleave];
    }
    FindRow();
}

void RestoreStray(RasterCursor at) {
    // (a row of the decoder's own is handed over only as far as its pixels came)
    if (at.base == nullptr || Setup.rowDone != nullptr) return;
    // a block copied at x leaves strays in the 15 cells after it at most
    const std::uint32_t end = std::min(at.x + 16, RowRoom);
    if (end > at.x) std::memcpy(at.base + at.x, RowShadow + at.x, end - at.x);
}

RasterCursor PutNearRowEnd(RasterCursor at, const std::uint8_t* pixels, std::uint32_t count) {
    RestoreStray(at);
    const std::uint32_t room = at.base != nullptr ? RowRoom : 0;
    if (at.x + count <= room) {
        if (count <= 16) {
            CopyShort(at.base + at.x, pixels, count);
        } else {
            std::memcpy(at.base + at.x, pixels, count);
        }
        at.x += count;
        if (at.x < idesc.id_Width) return at;
        at.Store();
        NextRow();
        return RasterCursor::Here();
    }
    at.Store();
    for (std::uint32_t k = 0; k < count; ++k) AddPixel(pixels[k]);
    return RasterCursor::Here();
}
