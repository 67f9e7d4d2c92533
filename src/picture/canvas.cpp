// The classic canvas: allocation, the huge-page advice under each image, and its picture.
#include "canvas.h"

#include <algorithm>
#include <cstdlib>


Canvas::~Canvas() {
    std::free(cells_);
    std::free(static_cast<void*>(BitPlane));
    memory_.Give(heldBytes_);
}

bool Canvas::Allocate(const GIFdescriptor& gdesc) {
    const std::size_t rows = gdesc.gd_Height;
    const std::size_t rowBytes = static_cast<std::size_t>(gdesc.gd_Width) + 1;
    const std::uint64_t bytes = std::uint64_t{rows} * (rowBytes + sizeof(std::uint8_t*));
    if (!memory_.Take(bytes)) return false;
    heldBytes_ = bytes;
    // One zeroed block for all the rows (zeroed canvas): the system hands it over lazily, so a
    // huge logical screen holding a small image costs only the pages that are touched.
    auto** table = static_cast<std::uint8_t**>(std::calloc(rows == 0 ? 1 : rows, sizeof(std::uint8_t*)));
    if (table == nullptr) return false;
    BitPlane = table;
    cells_ = static_cast<std::uint8_t*>(std::calloc(rows == 0 ? 1 : rows, rowBytes));
    if (cells_ == nullptr) return false;  // canvas refused
    for (std::size_t r = 0; r < rows; ++r) table[r] = cells_ + r * rowBytes;
    width = gdesc.gd_Width;
    height = gdesc.gd_Height;
    return true;
}

void Canvas::Image(const ImageDesc& desc, const RGB*) {
    if (cells_ == nullptr || desc.id_Top >= height || desc.id_Left > width) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) + 1;
    const std::uint64_t rows = std::min<std::uint64_t>(desc.id_Height, height - desc.id_Top);
    const std::size_t touched = std::min<std::size_t>(desc.id_Width, rowBytes - desc.id_Left);
    PixelMemory::AdviseRows(cells_, rowBytes, desc.id_Top, rows, touched);
}

ClassicPicture::ClassicPicture(const Canvas& canvas, const ImageDesc& idesc, const RGB* LocalColourTable)
    : canvas_(canvas), idesc_(idesc) {
    for (int i = 0; i < MaxColours; ++i) {
        table_[i] = Colour{LocalColourTable[i].rgb_Red, LocalColourTable[i].rgb_Green, LocalColourTable[i].rgb_Blue};
    }
}

PictureStore ClassicPicture::Store() const {
    PictureStore s;
    s.layout = Layout::Canvas;
    s.width = idesc_.id_Width;
    s.height = idesc_.id_Height;
    s.table = table_;
    s.rows = canvas_.BitPlane;
    s.canvasWidth = canvas_.width;
    s.canvasHeight = canvas_.height;
    s.left = idesc_.id_Left;
    s.top = idesc_.id_Top;
    return s;
}
