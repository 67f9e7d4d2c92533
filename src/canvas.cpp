// The canvas and the colour tables.
#include "canvas.h"

#include <cstdlib>

#include "driver.h"

GIFdescriptor gdesc;
ImageDesc idesc;
RGB GlobalColourTable[MaxColours];
RGB LocalColourTable[MaxColours];
std::uint8_t** BitPlane;
ScreenPixel* Screen;

namespace {
std::uint8_t* CanvasCells;  // the one block that every row points into
}

void AllocateCanvas() {
    const std::size_t rows = gdesc.gd_Height;
    const std::size_t rowBytes = static_cast<std::size_t>(gdesc.gd_Width) + 1;

    // One zeroed block for all the rows: the system hands it over lazily, so a huge
    // logical screen holding a small image costs only the pages that are touched.
    auto** table = static_cast<std::uint8_t**>(std::calloc(rows == 0 ? 1 : rows, sizeof(std::uint8_t*)));
    if (table == nullptr) ERROR("Not enough memory\n");
    auto* cells = static_cast<std::uint8_t*>(std::calloc(rows == 0 ? 1 : rows, rowBytes));
    if (cells == nullptr) ERROR("Not enough memory\n");

    for (std::size_t r = 0; r < rows; ++r) table[r] = cells + r * rowBytes;
    BitPlane = table;
    CanvasCells = cells;
}

void ReleaseCanvas() {
    std::free(CanvasCells);
    std::free(static_cast<void*>(BitPlane));
    CanvasCells = nullptr;
    BitPlane = nullptr;
}
