// Raster placement: puts decoded pixels on the canvas in plain or interlaced row order.
#pragma once

#include <cstdint>
#include <cstring>

#include "../canvas.h"
#include "../wrap16.h"
#include "image.h"

extern std::uint16_t Xpos;
extern std::uint16_t Ypos;
extern std::uint16_t interleave;  // 0 plain, 1 to 4 interlace passes, 5 when complete

// The current image row on the canvas: the cell of image column 0 (or null when the row
// lies off the canvas or the image is complete), and how many columns from 0 are both in
// the image and on the canvas.
extern std::uint8_t* RowBase;
extern std::uint32_t RowRoom;

inline constexpr std::uint8_t LeaveFirst[5] = {0, 0, 4, 2, 1};
inline constexpr std::uint8_t LeaveStep[5] = {1, 8, 8, 4, 2};
inline constexpr std::uint16_t PassesDone = 5;

// Sets the position to the image's first row, in plain (0) or interlaced (1) order.
void StartRaster(std::uint16_t firstPass);

// Moves the position to the next row of the image once a row is complete.
void NextRow();

// The image row being gathered when the rows are handed over (Setup.rowDone), in place of
// the canvas; room for the widest row and a 16-byte copy past its end.
extern std::uint8_t ImageRow[65536 + 16];

// Hands over the row in hand as far as it came, when the rows are handed over and it has
// received a pixel: for the end of an image's data inside a row.
void HandOverPartialRow();

// Stores one pixel under the raster position and moves the position on.
inline void AddPixel(std::uint8_t index) {
    if (interleave >= PassesDone) return;  // the last pass is complete: nothing moves any more
    // The store is guarded three ways: inside the image's rectangle, and on a canvas
    // row that exists, at a column no further than its closing cell.
    if (Xpos < idesc.id_Width && Ypos < idesc.id_Height) {
        if (Setup.rowDone != nullptr) {
            ImageRow[Xpos] = index;  // handed-over rows: only the image's rectangle guards
            ++Xpos;
            if (Xpos == idesc.id_Width) NextRow();
            return;
        }
        const std::uint16_t XStore = add_unsigned16(Xpos, idesc.id_Left);
        const std::uint16_t YStore = add_unsigned16(Ypos, idesc.id_Top);
        if (YStore < gdesc.gd_Height && XStore <= gdesc.gd_Width) BitPlane[YStore][XStore] = index;
    }
    ++Xpos;
    if (Xpos == idesc.id_Width) NextRow();
}

// Copies count bytes (1 to 16) exactly, with no byte written past the last.
inline void CopyShort(std::uint8_t* to, const std::uint8_t* from, std::uint32_t count) {
    if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + count - 2, from + count - 2, 2);
    } else {
        *to = *from;
    }
}

// The cells of the current row as they were when the row was found: the cells a short
// string's 16-byte copy runs past are put back from here.
extern std::uint8_t RowShadow[65536];

// The raster position of the current row, copied into locals so that a decode loop keeps
// it in registers. Strings that lie wholly inside the row, in the image and on the canvas,
// are copied straight into it; every other pixel goes through AddPixel.
//
// A short string is copied as a whole 16-byte block when the row has room for it: the
// cells after the string then hold stray bytes until the following pixels arrive, and
// RestoreStray puts the row's saved cells back wherever the pixels stop coming, so what
// ends on the canvas is exactly what placing the pixels one by one would leave. The cursor
// is two registers wide and the rare cases take and answer it by value, so that no store
// into the canvas can make the loop reload it.
struct RasterCursor {
    std::uint8_t* base;   // the cell of image column 0, or null
    std::uint32_t x;
    std::uint32_t clear;  // below this, a 16-byte block at x ends before the row's room does

    static RasterCursor Here() {
        const std::uint32_t room = RowBase != nullptr ? RowRoom : 0;
        return RasterCursor{RowBase, Xpos, room > 16 ? room - 16 : 0};
    }
    void Store() const { Xpos = static_cast<std::uint16_t>(x); }

    // count pixels from a string whose buffer holds at least 16 bytes when count <= 16
    void Put(const std::uint8_t* pixels, std::uint32_t count);
    void Put(std::uint8_t pixel);
};

// The cases of Put that are rare: strings near or past the end of the row's room.
RasterCursor PutNearRowEnd(RasterCursor at, const std::uint8_t* pixels, std::uint32_t count);

// Puts the stray cells after the position back: before pixels go one by one, and when
// decoding stops.
void RestoreStray(RasterCursor at);

inline void RasterCursor::Put(const std::uint8_t* pixels, std::uint32_t count) {
    if (count <= 16 && x < clear) {
        std::memcpy(base + x, pixels, 16);
        x += count;
        return;  // a row never ends here: x stays below its room
    }
    *this = PutNearRowEnd(*this, pixels, count);
}

inline void RasterCursor::Put(std::uint8_t pixel) {
    if (x < clear) {
        base[x++] = pixel;
        return;
    }
    *this = PutNearRowEnd(*this, &pixel, 1);
}
