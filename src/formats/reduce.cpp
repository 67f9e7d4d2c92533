// Summing a picture's rows into a reduced copy, and each copy pixel's mean.
#include "reduce.h"

#include <algorithm>
#include <bit>
#include <new>

#include "picture_size.h"

// Shrinks a picture by box averaging while its rows stream in, so the whole picture need not be
// held. AddRow adds each row into groups of four sums, one group per copy pixel, and Write turns a
// row of groups into pixels. In order, one row of sums is reused and RowDone must follow the last
// AddRow of each band; in any order, every copy row has its own sums and Finish writes them all.
ReducedSums::ReducedSums(FormatPicture& out, std::uint32_t width, std::uint32_t height, std::uint32_t factor,
                         bool anyOrder)
    : out_(out),
      width_(width),
      height_(height),
      factor_(factor),
      shift_(std::countr_zero(factor)),
      anyOrder_(anyOrder),
      rowSums_(std::size_t{ReducedSide(width, factor)} * 4) {
    try {
        sums_.assign(rowSums_ * (anyOrder ? ReducedSide(height, factor) : 1), 0);
    } catch (const std::bad_alloc&) {
        // An empty vector is what makes Ready() false.
        sums_.clear();
    }
}

std::uint64_t ReducedSums::Bytes(std::uint32_t width, std::uint32_t height, std::uint32_t factor, bool anyOrder) {
    // Widening the first factor makes the whole product 64-bit, so large pictures do not wrap.
    return std::uint64_t{ReducedSide(width, factor)} * (anyOrder ? ReducedSide(height, factor) : 1) * 4 *
           sizeof(std::uint32_t);
}

void ReducedSums::AddRow(std::uint32_t y, const FormatPixel* row) {
    std::uint32_t* sums = SumsFor(y);
    for (std::uint32_t x = 0; x < width_; x += factor_, sums += 4) {
        // The last group may be narrower: width 10 at factor 4 gives columns 0-3, 4-7 and 8-9.
        // Comparing what is left avoids overflowing x + factor_.
        const std::uint32_t end = width_ - x < factor_ ? width_ : x + factor_;
        std::uint32_t red = 0, green = 0, blue = 0, opaque = 0;
        for (std::uint32_t i = x; i < end; ++i) {
            red += row[i].red;
            green += row[i].green;
            blue += row[i].blue;
            opaque += row[i].opaque;
        }
        sums[0] += red;
        sums[1] += green;
        sums[2] += blue;
        sums[3] += opaque;
    }
}

void ReducedSums::RowDone(std::uint32_t y) {
    if (anyOrder_ || !BandEnds(y)) return;
    Write(y >> shift_, sums_.data());
    // The next band adds into the same sums, so they must start from zero.
    std::fill(sums_.begin(), sums_.end(), 0);
}

void ReducedSums::Finish() {
    if (!anyOrder_) return;
    for (std::uint32_t r = 0; r < out_.height(); ++r) Write(r, sums_.data() + std::size_t{r} * rowSums_);
}

// Transparent when more than half the area it stands for is (area mean of transparency);
// else the mean of its opaque pixels, rounded to the nearest.
void ReducedSums::Write(std::uint32_t copyRow, const std::uint32_t* sums) {
    const std::uint32_t top = copyRow << shift_;
    const std::uint32_t rows = height_ - top < factor_ ? height_ - top : factor_;
    FormatPixel* to = out_.row(copyRow);
    const std::uint32_t wholeArea = factor_ * factor_;
    const int areaShift = 2 * shift_;
    const std::uint32_t half = wholeArea / 2;
    for (std::uint32_t c = 0; c < out_.width(); ++c, sums += 4) {
        const std::uint32_t left = c << shift_;
        const std::uint32_t area = (width_ - left < factor_ ? width_ - left : factor_) * rows;
        const std::uint32_t opaque = sums[3];
        // Exactly half stays opaque: of 16 pixels, 8 opaque gives 16 > 16, false, while 7 gives 18
        // > 16. No opaque pixel at all always lands here, so the division below never divides by
        // zero.
        if (2 * (area - opaque) > area) {
            to[c] = FormatPixel{0, 0, 0, 0};
            continue;
        }
        // At factor 4 a sum of 1000 gives (1000 + 8) >> 4 = 63. Cropped edge areas never reach
        // wholeArea and take the division.
        if (opaque == wholeArea) {  // the common case, a division by a power of two
            const auto mean = [&](std::uint32_t sum) { return static_cast<std::uint8_t>((sum + half) >> areaShift); };
            to[c] = FormatPixel{mean(sums[0]), mean(sums[1]), mean(sums[2]), 1};
            continue;
        }
        const auto mean = [&](std::uint32_t sum) {
            return static_cast<std::uint8_t>((std::uint64_t{sum} + opaque / 2) / opaque);
        };
        to[c] = FormatPixel{mean(sums[0]), mean(sums[1]), mean(sums[2]), 1};
    }
}
