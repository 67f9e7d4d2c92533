// Where a render pass takes its pixels from, for each layout of the picture: the last image on
// the classic canvas, the composed screen in one table, and a picture of colours.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../base/wrap16.h"
#include "../picture/picture.h"
#include "cellpass.h"

// The brightness of a colour: the mean of its three components, truncated.
constexpr std::uint8_t Brightness(const Colour& c) { return static_cast<std::uint8_t>((c.red + c.green + c.blue) / 3); }

// A colour and its brightness in four 16-bit lanes of one word (red, green, blue, brightness),
// so that up to PackedRun pixels of a row are summed with one addition each.
constexpr std::uint64_t Packed(const Colour& c) {
    return std::uint64_t{c.red} | std::uint64_t{c.green} << 16 | std::uint64_t{c.blue} << 32 |
           std::uint64_t{Brightness(c)} << 48;
}
inline constexpr std::int32_t PackedRun = 257;  // 257 * 255 is the largest sum a lane holds

// The last image's rectangle on the canvas, read through its colour table. View positions count
// from the image's top-left corner; a position off the canvas counts as colour index 0.
class CanvasPicture {
public:
    using Pixel = std::uint8_t;
    static constexpr bool MayBeTransparent = false;

    explicit CanvasPicture(const PictureStore& store) : s_(store) {}

    // The lookup tables that summing rows of pixels needs; the sample-by-sample path needs none.
    void PrepareRows() {
        for (int i = 0; i < 256; ++i) {
            brightness_[i] = Brightness(s_.table[i]);
            packed_[i] = Packed(s_.table[i]);
        }
    }

    std::int32_t Width() const { return static_cast<std::int32_t>(s_.width); }
    std::int32_t Height() const { return static_cast<std::int32_t>(s_.height); }

    // The sample at view position (x, y), both taken as 16-bit values.
    const Colour& At(std::int32_t x, std::int32_t y) const {
        const std::uint16_t row = add_unsigned16(as_unsigned16(y), s_.top);
        const std::uint16_t column = add_unsigned16(as_unsigned16(x), s_.left);
        const std::uint8_t index = (row < s_.canvasHeight && column <= s_.canvasWidth) ? s_.rows[row][column] : 0;
        return s_.table[index];
    }

    // What a cell below or beside the picture shows: colour index 0, as off the canvas.
    const Colour& Outside() const { return s_.table[0]; }
    bool Transparent(std::int32_t, std::int32_t) const { return false; }

    // The pixels of picture row y (0 <= y < Height()), indexable by picture column. Straight
    // into the canvas where the whole row lies on it; else a copy in which the pixels of an
    // image past the screen count as index 0.
    const Pixel* Row(std::int32_t y) {
        const std::uint16_t row = add_unsigned16(as_unsigned16(y), s_.top);
        const std::int32_t width = Width();
        if (row < s_.canvasHeight && std::int32_t{s_.left} + width - 1 <= s_.canvasWidth) return s_.rows[row] + s_.left;
        scratch_.assign(static_cast<std::size_t>(width), 0);
        if (row < s_.canvasHeight) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint16_t column = add_unsigned16(as_unsigned16(x), s_.left);
                if (column <= s_.canvasWidth) scratch_[static_cast<std::size_t>(x)] = s_.rows[row][column];
            }
        }
        return scratch_.data();
    }

    std::uint8_t BrightnessOf(Pixel p) const { return brightness_[p]; }

    // A pixel's colour and opacity, for the area means.
    ScreenPixel Rgba(const Pixel* row, std::int32_t x) const {
        const Colour& c = s_.table[row[x]];
        return ScreenPixel{c.red, c.green, c.blue, 1};
    }
    bool RowMayHoldPixels(std::int32_t) const { return true; }
    // The columns of a row that may hold pixels: all of them.
    DrawnRun Drawn(const Pixel*) const { return DrawnRun{0, s_.width}; }

    // Adds the colours and brightness of row[from] to row[to - 1] to sums: one look-up and one
    // addition a pixel, PackedRun pixels at a time.
    void AddColours(const Pixel* row, std::int32_t from, std::int32_t to, CellSums& sums) const {
        while (from < to) {
            const std::int32_t stop = std::min(from + PackedRun, to);
            std::uint64_t s = 0;
            for (; from < stop; ++from) s += packed_[row[from]];
            sums.r += s & 0xFFFF;
            sums.g += s >> 16 & 0xFFFF;
            sums.b += s >> 32 & 0xFFFF;
            sums.z += s >> 48;
        }
    }

private:
    PictureStore s_;
    std::uint8_t brightness_[256];  // filled by PrepareRows
    std::uint64_t packed_[256];
    std::vector<std::uint8_t> scratch_;
};

// A picture of colours, the composed logical screen under --gif89a: positions count from its
// top-left corner. Where no image has drawn, and off the screen, the screen is transparent:
// black for brightness and for the sums of colour (a pixel no image drew, or that a disposal
// cleared, is all zero), and counted apart so that a mean can tell how much of its area is
// transparent.
class ScreenPicture {
public:
    using Pixel = ScreenPixel;  // drawn is 0 where it is transparent
    // A row of pixels, indexable by column.
    struct Row_ {
        const std::uint8_t* bytes;
        Pixel operator[](std::int32_t x) const {
            const std::uint8_t* p = bytes + 4 * static_cast<std::size_t>(x);
            return Pixel{p[0], p[1], p[2], p[3]};
        }
    };
    static constexpr bool MayBeTransparent = true;

    explicit ScreenPicture(const PictureStore& store) : s_(store) {}

    void PrepareRows() {
        for (int sum = 0; sum < 766; ++sum) third_[sum] = static_cast<std::uint8_t>(sum / 3);
    }

    std::int32_t Width() const { return static_cast<std::int32_t>(s_.width); }
    std::int32_t Height() const { return static_cast<std::int32_t>(s_.height); }

    // Off-screen samples, and pixels no image drew, are transparent: black.
    Colour At(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = Find(x, y);
        return p != nullptr && p[3] != 0 ? Colour{p[0], p[1], p[2]} : Colour{0, 0, 0};
    }
    bool Transparent(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = Find(x, y);
        return p == nullptr || p[3] == 0;
    }

    Colour Outside() const { return Colour{0, 0, 0}; }

    Row_ Row(std::int32_t y) const { return Row_{s_.pixels + 4 * static_cast<std::size_t>(y) * s_.width}; }

    std::uint8_t BrightnessOf(const Pixel& p) const { return third_[p.red + p.green + p.blue]; }

    bool RowMayHoldPixels(std::int32_t y) const {
        return static_cast<std::uint32_t>(y) >= s_.drawnTop && static_cast<std::uint32_t>(y) < s_.drawnEnd;
    }
    // The columns of a row that may hold pixels: those any image drew.
    DrawnRun Drawn(const Row_&) const { return DrawnRun{s_.drawnLeft, s_.drawnRight}; }

    // Adds the colours and brightness of row[from] to row[to - 1] to sums, each in a sum of
    // its own (a row of cells is at most 65535 pixels, whose sums fit 32 bits).
    void AddColours(const Row_& row, std::int32_t from, std::int32_t to, CellSums& sums) const {
        std::uint32_t r = 0, g = 0, b = 0, z = 0, opaque = 0;
        const std::uint8_t* p = row.bytes + 4 * static_cast<std::size_t>(from);
        for (; from < to; ++from, p += 4) {
            r += p[0];
            g += p[1];
            b += p[2];
            z += third_[p[0] + p[1] + p[2]];
            opaque += p[3];
        }
        sums.r += r;
        sums.g += g;
        sums.b += b;
        sums.z += z;
        sums.opaque += opaque;
    }

private:
    const std::uint8_t* Find(std::int32_t x, std::int32_t y) const {
        const std::uint16_t column = as_unsigned16(x);
        const std::uint16_t row = as_unsigned16(y);
        if (column >= s_.width || row >= s_.height) return nullptr;
        return s_.pixels + 4 * (std::size_t{row} * s_.width + column);
    }

    PictureStore s_;
    std::uint8_t third_[766];  // filled by PrepareRows
};

// The composed screen while it is held in one table: each pixel a colour index of that table
// inside its row's drawn run, and transparent outside it.
class OneTablePicture {
public:
    // A row of the screen: its indices, and the run of them that is drawn.
    struct Row_ {
        const std::uint8_t* indices;
        std::int32_t begin;
        std::int32_t end;
        // The pixel at column x: its index, or Clear outside the drawn run.
        std::uint16_t operator[](std::int32_t x) const { return x >= begin && x < end ? indices[x] : Clear; }
    };
    using Pixel = std::uint16_t;
    static constexpr Pixel Clear = 256;  // a transparent pixel
    static constexpr bool MayBeTransparent = true;

    explicit OneTablePicture(const PictureStore& store) : s_(store) {}

    void PrepareRows() {
        for (int i = 0; i < 256; ++i) {
            brightness_[i] = Brightness(s_.table[i]);
            packed_[i] = Packed(s_.table[i]);
        }
        brightness_[Clear] = 0;
        packed_[Clear] = 0;
    }

    std::int32_t Width() const { return static_cast<std::int32_t>(s_.width); }
    std::int32_t Height() const { return static_cast<std::int32_t>(s_.height); }

    // Off-screen samples, and pixels no image drew, are transparent: black.
    Colour At(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* index = Find(x, y);
        return index != nullptr ? s_.table[*index] : Colour{0, 0, 0};
    }
    bool Transparent(std::int32_t x, std::int32_t y) const { return Find(x, y) == nullptr; }

    Colour Outside() const { return Colour{0, 0, 0}; }

    Row_ Row(std::int32_t y) const {
        const DrawnRun& run = s_.runs[static_cast<std::size_t>(y)];
        return Row_{s_.indices + static_cast<std::size_t>(y) * s_.width, static_cast<std::int32_t>(run.begin),
                    static_cast<std::int32_t>(run.end)};
    }

    std::uint8_t BrightnessOf(Pixel p) const { return brightness_[p]; }

    // A pixel's colour and opacity, for the area means.
    ScreenPixel Rgba(const Row_& row, std::int32_t x) const {
        if (x < row.begin || x >= row.end) return ScreenPixel{0, 0, 0, 0};
        const Colour& c = s_.table[row.indices[x]];
        return ScreenPixel{c.red, c.green, c.blue, 1};
    }
    bool RowMayHoldPixels(std::int32_t y) const {
        const DrawnRun& run = s_.runs[static_cast<std::size_t>(y)];
        return run.begin != run.end;
    }
    // The columns of a row that may hold pixels: its drawn run.
    DrawnRun Drawn(const Row_& row) const {
        return DrawnRun{static_cast<std::uint32_t>(row.begin), static_cast<std::uint32_t>(row.end)};
    }

    // The brightness of row[from] to row[to - 1]: the drawn run by its indices, the rest black.
    std::uint32_t SumBrightness(const Row_& row, std::int32_t from, std::int32_t to) const {
        const std::int32_t a = std::max(from, row.begin), b = std::min(to, row.end);
        std::uint32_t s = 0;
        for (std::int32_t x = a; x < b; ++x) s += brightness_[row.indices[x]];
        return s;
    }

    // Adds the colours and brightness of row[from] to row[to - 1] to sums: one look-up and one
    // addition a drawn pixel, PackedRun pixels at a time; the rest is transparent.
    void AddColours(const Row_& row, std::int32_t from, std::int32_t to, CellSums& sums) const {
        std::int32_t a = std::max(from, row.begin);
        const std::int32_t b = std::min(to, row.end);
        if (b > a) sums.opaque += static_cast<std::uint64_t>(b - a);
        while (a < b) {
            const std::int32_t stop = std::min(a + PackedRun, b);
            std::uint64_t s = 0;
            for (; a < stop; ++a) s += packed_[row.indices[a]];
            sums.r += s & 0xFFFF;
            sums.g += s >> 16 & 0xFFFF;
            sums.b += s >> 32 & 0xFFFF;
            sums.z += s >> 48;
        }
    }

private:
    const std::uint8_t* Find(std::int32_t x, std::int32_t y) const {
        const std::uint16_t column = as_unsigned16(x);
        const std::uint16_t row = as_unsigned16(y);
        if (column >= s_.width || row >= s_.height) return nullptr;
        const DrawnRun& run = s_.runs[row];
        if (column < run.begin || column >= run.end) return nullptr;
        return &s_.indices[std::size_t{row} * s_.width + column];
    }

    PictureStore s_;
    std::uint8_t brightness_[257];  // filled by PrepareRows; the last is a transparent pixel's
    std::uint64_t packed_[257];
};

// Adds the pixels of picture rows [top, bottom) to the sums of n cells of dx columns from
// column ix (the last cell ends at the picture's right edge), a row at a time: brightness
// only, or with colour.
template <bool Colour, class Picture>
void SumRows(Picture& picture, std::int32_t top, std::int32_t bottom, std::int32_t ix, std::int32_t dx,
             std::int32_t n, CellSums* sums) {
    const std::int32_t width = picture.Width();
    for (std::int32_t y = top; y < bottom; ++y) {
        const auto row = picture.Row(y);
        std::int32_t x = ix;
        for (std::int32_t i = 0; i < n; ++i, x += dx) {
            const std::int32_t end = std::min(x + dx, width);
            if constexpr (Colour) {
                picture.AddColours(row, x, end, sums[i]);
            } else if constexpr (requires { picture.SumBrightness(row, x, end); }) {
                sums[i].z += picture.SumBrightness(row, x, end);
            } else {
                std::uint32_t s = 0;
                for (std::int32_t at = x; at < end; ++at) s += picture.BrightnessOf(row[at]);
                sums[i].z += s;
            }
        }
    }
}
