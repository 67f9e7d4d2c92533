// Raster placement: the row and pass logic at the end of each image row.
#include "raster.h"

std::uint16_t Xpos;
std::uint16_t Ypos;
std::uint16_t interleave;

void NextRow() {
    Xpos = 0;
    Ypos = static_cast<std::uint16_t>(Ypos + LeaveStep[interleave]);
    // A finished pass moves to the first row of the next; a pass that holds no row is skipped.
    while (Ypos >= idesc.id_Height) {
        ++interleave;
        if (interleave >= PassesDone) return;
        Ypos = LeaveFirst[interleave];
    }
}
