// Exact cell means summed row by row, and the means a measuring pass keeps for the redraw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../picture/picture.h"

// The exact mean brightness and colour of a cell's pixels inside the picture. A transparent
// pixel counts as black in the brightness; the colour is the mean of the opaque pixels, and
// the cell is transparent when more than half of its pixels are.
struct CellMeans {
    std::uint8_t z;
    Colour colour;
    bool transparent = false;
};

// Which view a pass measured: a redraw of the same view may use the measured means.
struct CellView {
    bool screen;  // the composed screen, else the last image on the canvas
    bool colour;
    bool blocks;
    std::int32_t width, height, ix, iy, dx;
    std::int16_t gx, gy;
    bool operator==(const CellView&) const = default;
};

// Sums of a cell's pixels: brightness and, when colour is drawn, red, green and blue, and (on a
// picture that may be transparent) how many of the pixels are opaque.
struct CellSums {
    std::uint64_t z, r, g, b, opaque;
};

// The working memory of the exact-mean passes. Its owner, the view state, starts it empty; a
// measuring pass leaves its means here, and the pass after it takes them instead of summing the
// same pixels again, and forgets them.
class CellPass {
public:
    // Drops whatever a measuring pass left.
    void Reset() { keptValid_ = false; }

    // A pass over view begins, of the given lines of cells characters each, stride means a
    // character; measuring says whether it is a silent measuring pass. Answers whether the
    // means of every line are already here (Line gives them).
    bool Begin(const CellView& view, bool measuring, std::int32_t lines, std::int32_t cells, int stride) {
        reusing_ = keptValid_ && !measuring && kept_ == view;
        keep_ = measuring && std::int64_t{lines} * cells * stride <= KeepLimit;
        keptValid_ = false;
        lineSize_ = static_cast<std::size_t>(cells) * static_cast<std::size_t>(stride);
        if (keep_) {
            kept_ = view;
            means_.resize(static_cast<std::size_t>(lines) * lineSize_);
        }
        return reusing_;
    }

    // Where the means of line j go, or come from when the pass reuses them.
    CellMeans* Line(std::int32_t j) {
        if (keep_ || reusing_) return means_.data() + static_cast<std::size_t>(j) * lineSize_;
        line_.resize(lineSize_);
        return line_.data();
    }

    // The pass has ended; what a measuring pass kept stays for the next one.
    void End() {
        keptValid_ = keep_;
        keep_ = reusing_ = false;
    }

    // Sum accumulators for n cells, zeroed.
    CellSums* Upper(std::int32_t n) { return Zeroed(upper_, n); }
    CellSums* Lower(std::int32_t n) { return Zeroed(lower_, n); }

private:
    static constexpr std::int64_t KeepLimit = std::int64_t{1} << 20;  // means kept, at most (4 MiB)

    static CellSums* Zeroed(std::vector<CellSums>& sums, std::int32_t n) {
        sums.assign(static_cast<std::size_t>(n), CellSums{});
        return sums.data();
    }

    CellView kept_{};
    bool keptValid_ = false;
    bool keep_ = false;
    bool reusing_ = false;
    std::size_t lineSize_ = 0;
    std::vector<CellMeans> means_;
    std::vector<CellMeans> line_;
    std::vector<CellSums> upper_;
    std::vector<CellSums> lower_;
};
