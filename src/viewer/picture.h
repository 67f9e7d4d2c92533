// Where a render pass takes its pixels from: the last image on the canvas, or the composed screen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../canvas.h"
#include "../wrap16.h"
#include "cellpass.h"

// The brightness of a colour: the mean of its three components, truncated.
constexpr std::uint8_t Brightness(const RGB& c) {
    return static_cast<std::uint8_t>((c.rgb_Red + c.rgb_Green + c.rgb_Blue) / 3);
}

// A colour and its brightness in four 16-bit lanes of one word (red, green, blue, brightness),
// so that up to PackedRun pixels of a row are summed with one addition each.
constexpr std::uint64_t Packed(const RGB& c) {
    return std::uint64_t{c.rgb_Red} | std::uint64_t{c.rgb_Green} << 16 | std::uint64_t{c.rgb_Blue} << 32 |
           std::uint64_t{Brightness(c)} << 48;
}
inline constexpr std::int32_t PackedRun = 257;  // 257 * 255 is the largest sum a lane holds

// The last image's rectangle on the canvas, read through LocalColourTable. View positions count
// from the image's top-left corner; a position off the canvas counts as colour index 0.
class CanvasPicture {
public:
    using Pixel = std::uint8_t;

    // The lookup tables that summing rows of pixels needs; the sample-by-sample path needs none.
    void PrepareRows() {
        for (int i = 0; i < MaxColours; ++i) {
            brightness_[i] = Brightness(LocalColourTable[i]);
            packed_[i] = Packed(LocalColourTable[i]);
        }
    }

    std::int32_t Width() const { return idesc.id_Width; }
    std::int32_t Height() const { return idesc.id_Height; }

    // The sample at view position (x, y), both taken as 16-bit values.
    const RGB& At(std::int32_t x, std::int32_t y) const {
        const std::uint16_t row = add_unsigned16(as_unsigned16(y), idesc.id_Top);
        const std::uint16_t column = add_unsigned16(as_unsigned16(x), idesc.id_Left);
        const std::uint8_t index =
            (row < gdesc.gd_Height && column <= gdesc.gd_Width) ? BitPlane[row][column] : 0;
        return LocalColourTable[index];
    }

    // What a cell below or beside the picture shows: colour index 0, as off the canvas.
    const RGB& Outside() const { return LocalColourTable[0]; }

    // The pixels of picture row y (0 <= y < Height()), indexable by picture column. Straight
    // into the canvas where the whole row lies on it; else a copy with index 0 off the canvas.
    const Pixel* Row(std::int32_t y) {
        const std::uint16_t row = add_unsigned16(as_unsigned16(y), idesc.id_Top);
        const std::int32_t width = Width();
        if (row < gdesc.gd_Height && std::int32_t{idesc.id_Left} + width - 1 <= gdesc.gd_Width) {
            return BitPlane[row] + idesc.id_Left;
        }
        scratch_.assign(static_cast<std::size_t>(width), 0);
        if (row < gdesc.gd_Height) {
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint16_t column = add_unsigned16(as_unsigned16(x), idesc.id_Left);
                if (column <= gdesc.gd_Width) scratch_[static_cast<std::size_t>(x)] = BitPlane[row][column];
            }
        }
        return scratch_.data();
    }

    std::uint8_t BrightnessOf(Pixel p) const { return brightness_[p]; }
    std::uint64_t PackedOf(Pixel p) const { return packed_[p]; }

private:
    std::uint8_t brightness_[MaxColours];  // filled by PrepareRows
    std::uint64_t packed_[MaxColours];
    std::vector<std::uint8_t> scratch_;
};

// The composed logical screen under --gif89a: positions count from its top-left corner, and
// where no image has drawn, or off the screen, the screen's background colour shows.
class ScreenPicture {
public:
    using Pixel = ScreenPixel;

    ScreenPicture()
        : background_(GlobalColourTable[gdesc.gd_BackGround]),
          backgroundBrightness_(Brightness(background_)),
          backgroundPacked_(Packed(background_)) {}

    void PrepareRows() {
        for (int sum = 0; sum < 766; ++sum) third_[sum] = static_cast<std::uint8_t>(sum / 3);
    }

    std::int32_t Width() const { return gdesc.gd_Width; }
    std::int32_t Height() const { return gdesc.gd_Height; }

    RGB At(std::int32_t x, std::int32_t y) const {
        const std::uint16_t column = as_unsigned16(x);
        const std::uint16_t row = as_unsigned16(y);
        if (column >= gdesc.gd_Width || row >= gdesc.gd_Height) return background_;
        const ScreenPixel& p = Screen[std::size_t{row} * gdesc.gd_Width + column];
        return p.drawn != 0 ? RGB{p.red, p.green, p.blue} : background_;
    }

    const RGB& Outside() const { return background_; }

    const Pixel* Row(std::int32_t y) const { return Screen + static_cast<std::size_t>(y) * gdesc.gd_Width; }

    std::uint8_t BrightnessOf(const Pixel& p) const {
        return p.drawn != 0 ? third_[p.red + p.green + p.blue] : backgroundBrightness_;
    }
    std::uint64_t PackedOf(const Pixel& p) const {
        if (p.drawn == 0) return backgroundPacked_;
        return std::uint64_t{p.red} | std::uint64_t{p.green} << 16 | std::uint64_t{p.blue} << 32 |
               std::uint64_t{third_[p.red + p.green + p.blue]} << 48;
    }

private:
    RGB background_;
    std::uint8_t backgroundBrightness_;
    std::uint64_t backgroundPacked_;
    std::uint8_t third_[766];  // filled by PrepareRows
};

// Adds the pixels of picture rows [top, bottom) to the sums of n cells of dx columns from
// column ix (the last cell ends at the picture's right edge), a row at a time. Brightness
// only, or with colour through the packed lanes, PackedRun pixels to one addition each.
template <bool Colour, class Picture>
void SumRows(Picture& picture, std::int32_t top, std::int32_t bottom, std::int32_t ix, std::int32_t dx,
             std::int32_t n, CellSums* sums) {
    const std::int32_t width = picture.Width();
    for (std::int32_t y = top; y < bottom; ++y) {
        const auto* row = picture.Row(y);
        std::int32_t x = ix;
        for (std::int32_t i = 0; i < n; ++i, x += dx) {
            const std::int32_t end = std::min(x + dx, width);
            if constexpr (Colour) {
                for (std::int32_t at = x; at < end;) {
                    const std::int32_t stop = std::min(at + PackedRun, end);
                    std::uint64_t s = 0;
                    for (; at < stop; ++at) s += picture.PackedOf(row[at]);
                    sums[i].r += s & 0xFFFF;
                    sums[i].g += s >> 16 & 0xFFFF;
                    sums[i].b += s >> 32 & 0xFFFF;
                    sums[i].z += s >> 48;
                }
            } else {
                std::uint32_t s = 0;
                for (std::int32_t at = x; at < end; ++at) s += picture.BrightnessOf(row[at]);
                sums[i].z += s;
            }
        }
    }
}
