// The composed screen under --gif89a: each image in its own colours, transparency, disposal.
#include "compose.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "driver.h"

GraphicControl NextControl;
OneTableScreen OneTable;

namespace {

// An image's rectangle clipped to the screen: the image's place is not wrapped, and what lies
// beyond the screen's right or bottom edge is simply not on it.
struct Rectangle {
    std::uint32_t left = 0, top = 0, width = 0, height = 0;
};

Rectangle OnScreen() {
    Rectangle r;
    r.left = idesc.id_Left;
    r.top = idesc.id_Top;
    r.width = r.left < gdesc.gd_Width ? std::min<std::uint32_t>(idesc.id_Width, gdesc.gd_Width - r.left) : 0;
    r.height = r.top < gdesc.gd_Height ? std::min<std::uint32_t>(idesc.id_Height, gdesc.gd_Height - r.top) : 0;
    return r;
}

ScreenPixel* ScreenRow(std::uint32_t y) { return Screen + static_cast<std::size_t>(y) * gdesc.gd_Width; }

// The rows of the screen that may hold anything but transparency: none is outside them.
std::uint32_t DrawnTop = UINT32_MAX;
std::uint32_t DrawnEnd = 0;

void MarkDrawn(std::uint32_t y) {
    DrawnTop = std::min(DrawnTop, y);
    DrawnEnd = std::max(DrawnEnd, y + 1);
}

// The image being composed.
GraphicControl Control;
bool Started = false;            // its first row has come, and what follows is set up
bool FirstImage = true;          // no image has been composed yet
ScreenPixel Palette[MaxColours]; // its colour table as screen pixels
Rectangle Place;

// What the rows of an image of disposal 3 held before it drew them, row by row as it draws.
struct Saved {
    ScreenPixel* pixels = nullptr;
    std::uint64_t count = 0;
    std::vector<bool> rows;  // which of the rectangle's rows are saved
};
Saved Current;

// The disposal that waits for the next image.
struct Pending {
    std::uint8_t disposal = 0;
    Rectangle place;
    Saved saved;
};
Pending Waiting;

void Release(Saved& saved) {
    ReleasePixels(saved.pixels, saved.count);
    saved = Saved{};
}

// Disposal 2: the rectangle back to transparent. Rows never drawn are transparent already.
void ClearToTransparent(const Rectangle& r) {
    if (r.width == 0) return;  // (its left edge may lie past the screen)
    const std::uint32_t from = std::max(r.top, DrawnTop);
    const std::uint32_t to = std::min(r.top + r.height, DrawnEnd);
    for (std::uint32_t y = from; y < to; ++y) std::memset(ScreenRow(y) + r.left, 0, r.width * sizeof(ScreenPixel));
}

// Disposal 3: the rows the image drew get back what they held before it.
void Restore(const Rectangle& r, const Saved& saved) {
    for (std::uint32_t row = 0; row < saved.rows.size(); ++row) {
        if (!saved.rows[row]) continue;
        std::memcpy(ScreenRow(r.top + row) + r.left, saved.pixels + std::size_t{row} * r.width,
                    r.width * sizeof(ScreenPixel));
    }
}

void ReleaseOneTable() {
    ReleasePixels(reinterpret_cast<ScreenPixel*>(OneTable.indices), OneTable.blockPixels);
    OneTable = OneTableScreen{};
}

// The first image starts the screen in one table, in its own, when the block can be had.
void StartOneTable() {
    const std::uint64_t pixels = std::uint64_t{gdesc.gd_Width} * gdesc.gd_Height;
    OneTable.blockPixels = (pixels + sizeof(ScreenPixel) - 1) / sizeof(ScreenPixel);
    OneTable.indices = reinterpret_cast<std::uint8_t*>(AllocatePixels(OneTable.blockPixels));
    if (OneTable.indices == nullptr) {
        OneTable = OneTableScreen{};  // one table refused: the screen is composed in colours from the start
        return;
    }
    OneTable.on = true;
    std::memcpy(OneTable.table, LocalColourTable, sizeof OneTable.table);
    OneTable.runs.assign(gdesc.gd_Height, DrawnRun{});
}

// An image keeps the screen in one table when it is opaque, in the same table, and stays.
bool KeepsOneTable() {
    return !Control.transparent && Control.disposal <= 1 &&
           std::memcmp(OneTable.table, LocalColourTable, sizeof OneTable.table) == 0;
}

// A row's pixels [left, left + n) in the one table; false when the row's drawn pixels would no
// longer be one run.
bool ComposeIndices(std::uint32_t y, std::uint32_t left, const std::uint8_t* pixels, std::uint32_t n) {
    DrawnRun& run = OneTable.runs[y];
    if (run.begin == run.end) {
        run = DrawnRun{left, left + n};
    } else if (left <= run.end && left + n >= run.begin) {
        run = DrawnRun{std::min(run.begin, left), std::max(run.end, left + n)};
    } else {
        return false;
    }
    std::memcpy(OneTable.indices + std::size_t{y} * gdesc.gd_Width + left, pixels, n);
    return true;
}

// At the image's first row its table and rectangle are known (the decoder has read them).
void Start() {
    Started = true;
    for (int i = 0; i < MaxColours; ++i) {
        const RGB& c = LocalColourTable[i];
        Palette[i] = ScreenPixel{c.rgb_Red, c.rgb_Green, c.rgb_Blue, 1};
    }
    Place = OnScreen();
    if (FirstImage) StartOneTable();
    FirstImage = false;
    if (OneTable.on && !KeepsOneTable()) ScreenToColours();
    const std::size_t width = gdesc.gd_Width;
    if (OneTable.on) {
        AdviseRows(OneTable.indices, width, Place.top, Place.height, Place.width);
    } else {
        AdviseRows(Screen, width * sizeof(ScreenPixel), Place.top, Place.height, Place.width * sizeof(ScreenPixel));
    }
    if (Control.disposal == 3) {
        Current.count = std::uint64_t{Place.width} * Place.height;
        Current.pixels = AllocatePixels(Current.count);
        if (Current.pixels == nullptr) ERROR("Not enough memory\n");
        const std::size_t rowBytes = Place.width * sizeof(ScreenPixel);
        AdviseRows(Current.pixels, rowBytes, 0, Place.height, rowBytes);
        Current.rows.assign(Place.height, false);
    }
}

// Eight pixels onto the screen in their colours; eight of one colour, common in flat pictures,
// are one fill.
inline void PutEight(ScreenPixel* to, const std::uint8_t* pixels) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, pixels, 8);
    if (eight == pixels[0] * std::uint64_t{0x0101010101010101}) {
        // the colour twice in eight bytes, stored four times
        std::uint32_t one = 0;
        std::memcpy(&one, &Palette[pixels[0]], 4);
        const std::uint64_t two = one | std::uint64_t{one} << 32;
        for (std::uint32_t k = 0; k < 8; k += 2) std::memcpy(to + k, &two, 8);
    } else {
        for (std::uint32_t k = 0; k < 8; ++k) to[k] = Palette[pixels[k]];
    }
}

// The pixels of a row with a transparent index, which leave what lies below, eight at a time
// where all eight are opaque (or all transparent), as most of a frame's pixels are.
void ComposeTransparent(ScreenPixel* to, const std::uint8_t* pixels, std::uint32_t n, std::uint8_t clear) {
    constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    const std::uint64_t clears = clear * Ones;
    std::uint32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, pixels + x, 8);
        const std::uint64_t differ = eight ^ clears;  // a zero byte where the pixel is transparent
        if (((differ - Ones) & ~differ & Highs) == 0) {
            PutEight(to + x, pixels + x);  // none transparent
        } else if (differ != 0) {
            for (std::uint32_t k = x; k < x + 8; ++k) {
                if (pixels[k] != clear) to[k] = Palette[pixels[k]];
            }
        }
    }
    for (; x < n; ++x) {
        if (pixels[x] != clear) to[x] = Palette[pixels[x]];
    }
}

}  // namespace

void ScreenToColours() {
    if (!OneTable.on) return;
    ScreenPixel colours[MaxColours];
    for (int i = 0; i < MaxColours; ++i) {
        const RGB& c = OneTable.table[i];
        colours[i] = ScreenPixel{c.rgb_Red, c.rgb_Green, c.rgb_Blue, 1};
    }
    const std::size_t width = gdesc.gd_Width;
    for (std::uint32_t y = DrawnTop; y < DrawnEnd; ++y) {
        const DrawnRun run = OneTable.runs[y];
        const std::uint8_t* from = OneTable.indices + y * width;
        ScreenPixel* to = ScreenRow(y);
        for (std::uint32_t x = run.begin; x < run.end; ++x) to[x] = colours[from[x]];
    }
    ReleaseOneTable();
}

void ResetComposing() {
    ReleaseOneTable();
    FirstImage = true;
    NextControl = GraphicControl{};
    Control = GraphicControl{};
    Started = false;
    Release(Current);
    Release(Waiting.saved);
    Waiting = Pending{};
    DrawnTop = UINT32_MAX;
    DrawnEnd = 0;
}

void BeforeImage() {
    if (Waiting.disposal == 2) {
        ScreenToColours();  // clear without rows: an image that drew no row still clears what lies under it
        ClearToTransparent(Waiting.place);
    }
    if (Waiting.disposal == 3) Restore(Waiting.place, Waiting.saved);
    Release(Waiting.saved);
    Waiting = Pending{};
    Control = NextControl;
    NextControl = GraphicControl{};
    Started = false;
}

void AfterImage() {
    Waiting.disposal = Control.disposal;
    Waiting.place = OnScreen();
    Waiting.saved = Current;
    Current = Saved{};
}

void ComposeRow(std::uint16_t row, const std::uint8_t* pixels, std::uint32_t count) {
    if (!Started) Start();
    if (row >= Place.height) return;  // below the screen
    const std::uint32_t n = std::min(count, Place.width);
    if (n == 0) return;
    const std::uint32_t y = Place.top + row;
    ScreenPixel* to = ScreenRow(y) + Place.left;
    if (OneTable.on) {
        MarkDrawn(y);
        if (ComposeIndices(y, Place.left, pixels, n)) return;
        ScreenToColours();
    }
    if (Current.pixels != nullptr && !Current.rows[row]) {
        std::memcpy(Current.pixels + std::size_t{row} * Place.width, to, Place.width * sizeof(ScreenPixel));
        Current.rows[row] = true;
    }
    MarkDrawn(y);
    if (Control.transparent) {
        ComposeTransparent(to, pixels, n, Control.transparentIndex);
    } else {
        std::uint32_t x = 0;
        for (; x + 8 <= n; x += 8) PutEight(to + x, pixels + x);
        for (; x < n; ++x) to[x] = Palette[pixels[x]];
    }
}
