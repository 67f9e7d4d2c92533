// Raster placement: puts decoded pixels on the canvas in plain or interlaced row order.
#pragma once

#include <cstdint>

#include "../canvas.h"
#include "../wrap16.h"

extern std::uint16_t Xpos;
extern std::uint16_t Ypos;
extern std::uint16_t interleave;  // 0 plain, 1 to 4 interlace passes, 5 when complete

inline constexpr std::uint8_t LeaveFirst[5] = {0, 0, 4, 2, 1};
inline constexpr std::uint8_t LeaveStep[5] = {1, 8, 8, 4, 2};
inline constexpr std::uint16_t PassesDone = 5;

// Moves the position to the next row of the image once a row is complete.
void NextRow();

// Stores one pixel under the raster position and moves the position on.
inline void AddPixel(std::uint8_t index) {
    if (interleave >= PassesDone) return;  // the last pass is complete: nothing moves any more
    // The store is guarded three ways: inside the image's rectangle, and on a canvas
    // row that exists, at a column no further than its closing cell.
    if (Xpos < idesc.id_Width && Ypos < idesc.id_Height) {
        const std::uint16_t XStore = add_unsigned16(Xpos, idesc.id_Left);
        const std::uint16_t YStore = add_unsigned16(Ypos, idesc.id_Top);
        if (YStore < gdesc.gd_Height && XStore <= gdesc.gd_Width) BitPlane[YStore][XStore] = index;
    }
    ++Xpos;
    if (Xpos == idesc.id_Width) NextRow();
}
