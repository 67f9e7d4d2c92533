// The canvas and the colour tables.
#include "canvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "driver.h"

GIFdescriptor gdesc;
ImageDesc idesc;
RGB GlobalColourTable[MaxColours];
RGB LocalColourTable[MaxColours];
std::uint8_t** BitPlane;
ScreenPixel* Screen;
std::uint64_t CanvasByteLimit;

namespace {
std::uint8_t* CanvasCells;     // the one block that every row points into
std::uint64_t PixelBytesHeld;  // Screen and the blocks beside it
std::uint64_t ScreenPixels;    // how many pixels Screen holds

std::uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;  // the system does not say
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

bool WithinLimit(std::uint64_t bytes) { return CanvasByteLimit == 0 || bytes <= CanvasByteLimit; }

// Huge pages hand the pages a decoded picture touches over in 2 MiB steps rather than 4 KiB
// ones: far fewer page faults. They are still committed only as they are touched.
constexpr std::size_t HugePage = std::size_t{2} << 20;
constexpr std::size_t HugeArea = 4 * HugePage;  // an image must cover this much for them to pay

// Asks for huge pages over the whole 2 MiB pages inside [bytes, bytes + count).
void AskForHugePages(void* bytes, std::size_t count) {
#ifdef MADV_HUGEPAGE
    const auto at = reinterpret_cast<std::uintptr_t>(bytes);
    const auto first = (at + HugePage - 1) & ~(HugePage - 1);
    const auto last = (at + count) & ~(HugePage - 1);
    // (where the system offers none, the block keeps its ordinary pages)
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)bytes;
    (void)count;
#endif
}
}  // namespace

void AdviseRows(void* block, std::size_t rowBytes, std::uint64_t top, std::uint64_t rows, std::size_t touched) {
    // A huge page holds many rows of a screen: it pays where the image fills at least half of
    // each row it crosses, so that it commits at most twice what the image writes, and covers
    // a few huge pages at least. A tall narrow image (a column down a huge screen) would
    // otherwise commit 2 MiB for every few rows, where ordinary pages commit 4 KiB a row
    // (sparse screen).
    if (rows == 0 || 2 * touched < rowBytes || rows * rowBytes < HugeArea) return;
    AskForHugePages(static_cast<std::uint8_t*>(block) + top * rowBytes, rows * rowBytes);
}

ScreenPixel* AllocatePixels(std::uint64_t count) {
    const std::uint64_t bytes = count * sizeof(ScreenPixel);
    // A screen beyond memory is refused up front: every pixel may be written, and a block
    // the machine cannot hold would end the process at the first page it cannot find. Then
    // the canvas byte limit, when one is set.
    if (bytes > PhysicalMemory() - PixelBytesHeld || !WithinLimit(PixelBytesHeld + bytes)) return nullptr;
    // Fresh anonymous memory is zero and is committed page by page as it is written (huge
    // pages are asked for by AdviseRows, where an image pays for them).
    void* block = mmap(nullptr, bytes == 0 ? 1 : bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    PixelBytesHeld += bytes;
    return static_cast<ScreenPixel*>(block);
}

void ReleasePixels(ScreenPixel* pixels, std::uint64_t count) {
    if (pixels == nullptr) return;
    const std::uint64_t bytes = count * sizeof(ScreenPixel);
    munmap(pixels, bytes == 0 ? 1 : bytes);
    PixelBytesHeld -= bytes;
}

void AllocateScreen() {
    ScreenPixels = std::uint64_t{gdesc.gd_Width} * gdesc.gd_Height;
    Screen = AllocatePixels(ScreenPixels);
    if (Screen == nullptr) ERROR("Not enough memory\n");
}

void AllocateCanvas() {
    const std::size_t rows = gdesc.gd_Height;
    const std::size_t rowBytes = static_cast<std::size_t>(gdesc.gd_Width) + 1;
    if (!WithinLimit(std::uint64_t{rows} * (rowBytes + sizeof(std::uint8_t*)))) ERROR("Not enough memory\n");

    // One zeroed block for all the rows (zeroed canvas): the system hands it over lazily, so a huge
    // logical screen holding a small image costs only the pages that are touched.
    auto** table = static_cast<std::uint8_t**>(std::calloc(rows == 0 ? 1 : rows, sizeof(std::uint8_t*)));
    if (table == nullptr) ERROR("Not enough memory\n");
    auto* cells = static_cast<std::uint8_t*>(std::calloc(rows == 0 ? 1 : rows, rowBytes));
    if (cells == nullptr) ERROR("Not enough memory\n");  // canvas refused

    for (std::size_t r = 0; r < rows; ++r) table[r] = cells + r * rowBytes;
    BitPlane = table;
    CanvasCells = cells;
}

void AdviseCanvasRows() {
    if (CanvasCells == nullptr || idesc.id_Top >= gdesc.gd_Height || idesc.id_Left > gdesc.gd_Width) return;
    const std::size_t rowBytes = static_cast<std::size_t>(gdesc.gd_Width) + 1;
    const std::uint64_t rows = std::min<std::uint64_t>(idesc.id_Height, gdesc.gd_Height - idesc.id_Top);
    const std::size_t touched = std::min<std::size_t>(idesc.id_Width, rowBytes - idesc.id_Left);
    AdviseRows(CanvasCells, rowBytes, idesc.id_Top, rows, touched);
}

void ReleaseCanvas() {
    std::free(CanvasCells);
    std::free(static_cast<void*>(BitPlane));
    CanvasCells = nullptr;
    BitPlane = nullptr;
    ReleasePixels(Screen, ScreenPixels);
    Screen = nullptr;
    ScreenPixels = 0;
}
